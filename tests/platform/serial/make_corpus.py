#!/usr/bin/env python3
"""Writes the save-reader corpus: corpus/good/ (files that must load) and
corpus/bad/ (hostile files that must be refused). Run it again after changing
a case; the files are committed so the tests and the fuzzer need no Python.
NrbfCorpusTest.cpp lists what each bad file must be refused for."""
import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
STRING_LIST = ("System.Collections.Generic.List`1[[System.String, mscorlib, Version=4.0.0.0, "
               "Culture=neutral, PublicKeyToken=b77a5c561934e089]]")
INT_LIST = ("System.Collections.Generic.List`1[[System.Int32, mscorlib, Version=4.0.0.0, "
            "Culture=neutral, PublicKeyToken=b77a5c561934e089]]")


def i32(v):
    return struct.pack("<i", v)


def lps(s):
    b = s.encode("utf-8") if isinstance(s, str) else s
    n, out = len(b), bytearray()
    while n >= 0x80:
        out.append((n & 0x7F) | 0x80)
        n >>= 7
    out.append(n)
    return bytes(out) + b


def header(root=1, major=1, minor=0):
    return b"\x00" + i32(root) + i32(-1) + i32(major) + i32(minor)


def lock(entries=(1, 0, 0, 0, 0, 0, 0, 0, 0), length=None):
    n = len(entries) if length is None else length
    return header() + b"\x0f" + i32(1) + i32(n) + b"\x01" + bytes(entries) + b"\x0b"


def list_class(strings, size, version, name=None, members=("_items", "_size", "_version"),
               items_ref=2, count=3):
    out = b"\x04" + i32(1) + lps(name or (STRING_LIST if strings else INT_LIST)) + i32(count)
    for m in members:
        out += lps(m)
    out += bytes([6, 0, 0, 8, 8]) if strings else bytes([7, 0, 0, 8, 8, 8])
    return out + b"\x09" + i32(items_ref) + i32(size) + i32(version)


def obj_string(oid, s):
    return b"\x06" + i32(oid) + lps(s)


def biomes(names, capacity, version=None, tail=None):
    body = header() + list_class(True, len(names), len(names) if version is None else version)
    body += b"\x11" + i32(2) + i32(capacity)
    for k, n in enumerate(names):
        body += obj_string(3 + k, n)
    nulls = capacity - len(names)
    if tail is not None:
        body += tail
    elif nulls == 1:
        body += b"\x0a"
    elif nulls > 1:
        body += b"\x0d" + bytes([nulls])
    return body + b"\x0b"


def skins(ids, capacity, version=None):
    body = header() + list_class(False, len(ids), len(ids) if version is None else version)
    body += b"\x0f" + i32(2) + i32(capacity) + b"\x08"
    for v in list(ids) + [0] * (capacity - len(ids)):
        body += i32(v)
    return body + b"\x0b"


GOOD = {
    "lock_first_launch": lock(),
    "lock_all_open": lock((1,) * 9),
    "biomes_first_launch": biomes(["Earth"], 4),
    "biomes_four": biomes(["Earth", "Desert", "Fossil", "Candy"], 4),
    "biomes_five": biomes(["Earth", "Desert", "Fossil", "Candy", "Egypt"], 8),
    "biomes_one_null": biomes(["Earth", "Desert", "Fossil"], 4),
    "biomes_repeated_ref": header() + list_class(True, 2, 2) + b"\x11" + i32(2) + i32(4)
    + obj_string(3, "Earth") + b"\x09" + i32(3) + b"\x0d\x02\x0b",
    "biomes_null_multiple": biomes(["Earth"], 300, tail=b"\x0e" + i32(299)),
    "biomes_never_added": header() + list_class(True, 0, 0) + b"\x11" + i32(2) + i32(0) + b"\x0b",
    "skins_first_launch": skins([0], 4),
    "skins_five": skins([0, 3, 5, 1, 2], 8),
    "null_root": header() + b"\x0a\x0b",
    "stale_tail": lock() + b"\x00\x00\x0b\x13\x37",
}

full_biomes = GOOD["biomes_five"]
BAD = {
    "empty": b"",
    "not_a_header": b"\x01" + lock()[1:],
    "wrong_version": header(major=2) + lock()[17:],
    "no_message_end": lock()[:-1],
    "wrong_end_record": lock()[:-1] + b"\x0c",
    "lock_negative_length": header() + b"\x0f" + i32(1) + i32(-9) + b"\x01" + bytes(9) + b"\x0b",
    "lock_huge_length": header() + b"\x0f" + i32(1) + i32(0x7FFFFFFF) + b"\x01" + bytes(9) + b"\x0b",
    "lock_bad_bool": lock((1, 2, 0, 0, 0, 0, 0, 0, 0)),
    "lock_int_array": header() + b"\x0f" + i32(1) + i32(1) + b"\x08" + i32(5) + b"\x0b",
    "lock_wrong_root_id": header(root=7) + lock()[17:],
    "root_record_unknown": header() + b"\x07" + bytes(20) + b"\x0b",
    "root_is_string": header() + obj_string(1, "Earth") + b"\x0b",
    "class_wrong_name": header() + list_class(True, 1, 1, name="System.Collections.Generic.Dictionary`2")
    + full_biomes[17 + len(list_class(True, 5, 5)):],
    "class_member_count": header() + list_class(True, 1, 1, count=4) + b"\x0b",
    "class_member_name": header() + list_class(True, 1, 1, members=("_items", "_count", "_version")) + b"\x0b",
    "class_bad_utf8_name": header() + b"\x04" + i32(1) + lps(b"List\xc3\x28") + b"\x0b",
    "prefix_six_bytes": header() + b"\x04" + i32(1) + b"\x80\x80\x80\x80\x80\x01" + b"\x0b",
    "prefix_too_large": header() + b"\x04" + i32(1) + b"\xff\xff\xff\xff\x0f" + b"\x0b",
    "prefix_huge_length": header() + b"\x04" + i32(1) + b"\xff\xff\xff\xff\x07" + b"Sys\x0b",
    "items_dangling_ref": header() + list_class(True, 1, 1, items_ref=9) + b"\x11" + i32(2) + i32(4)
    + obj_string(3, "Earth") + b"\x0d\x03\x0b",
    "size_over_capacity": biomes(["Earth"], 4, version=1).replace(
        i32(1) + i32(1) + b"\x11", i32(5) + i32(1) + b"\x11"),
    "negative_size": header() + list_class(False, -1, 1) + b"\x0f" + i32(2) + i32(4) + b"\x08" + bytes(16) + b"\x0b",
    "storage_negative_length": header() + list_class(True, 0, 0) + b"\x11" + i32(2) + i32(-4) + b"\x0b",
    "storage_huge_length": header() + list_class(False, 1, 1) + b"\x0f" + i32(2) + i32(0x40000000) + b"\x08"
    + i32(0) + b"\x0b",
    "slot_bad_utf8": header() + list_class(True, 1, 1) + b"\x11" + i32(2) + i32(1) + b"\x06" + i32(3)
    + lps(b"\xed\xa0\x80") + b"\x0b",
    "slot_dangling_ref": header() + list_class(True, 2, 2) + b"\x11" + i32(2) + i32(2)
    + obj_string(3, "Earth") + b"\x09" + i32(4) + b"\x0b",
    "slot_ref_to_list": header() + list_class(True, 1, 1) + b"\x11" + i32(2) + i32(1) + b"\x09" + i32(1) + b"\x0b",
    "slot_wrong_record": header() + list_class(True, 1, 1) + b"\x11" + i32(2) + i32(1) + b"\x05" + bytes(8) + b"\x0b",
    "slot_null_run_too_long": biomes(["Earth"], 4, tail=b"\x0d\x04"),
    "slot_null_run_zero": biomes(["Earth"], 4, tail=b"\x0d\x00\x0d\x03"),
    "slot_null_multiple_negative": biomes(["Earth"], 4, tail=b"\x0e" + i32(-3)),
    "slot_null_in_used_part": header() + list_class(True, 2, 2) + b"\x11" + i32(2) + i32(4)
    + obj_string(3, "Earth") + b"\x0a" + b"\x0d\x02\x0b",
    "slot_duplicate_id": header() + list_class(True, 2, 2) + b"\x11" + i32(2) + i32(2)
    + obj_string(3, "Earth") + obj_string(3, "Desert") + b"\x0b",
    "slot_string_truncated": full_biomes[:-30],
    "skins_wrong_element_type": header() + list_class(False, 1, 1) + b"\x0f" + i32(2) + i32(4) + b"\x01"
    + bytes(4) + b"\x0b",
    "skins_string_storage": header() + list_class(False, 1, 1) + b"\x11" + i32(2) + i32(1) + obj_string(3, "0")
    + b"\x0b",
    "skins_truncated_entries": skins([0, 3, 5], 4)[:-6],
}


def main():
    for sub, table in (("good", GOOD), ("bad", BAD)):
        d = os.path.join(HERE, "corpus", sub)
        os.makedirs(d, exist_ok=True)
        for old in os.listdir(d):
            os.remove(os.path.join(d, old))
        for name, data in table.items():
            with open(os.path.join(d, name + ".nrbf"), "wb") as f:
                f.write(data)
    return 0


if __name__ == "__main__":
    sys.exit(main())
