/*
 * Decodes one save message in a single forward pass: Read checks the header, Root picks the shape
 * by record type, and BoolArray or List consumes the object before Read expects the closing
 * MessageEnd. pos_ is the shared cursor, and bytes are checked through Need before it moves, so
 * truncated input ends in an exception. Object ids gather in ids_ and strings in strings_ as they
 * appear, which is how duplicates are caught and later references resolved. Content outside the
 * accepted layout goes to Fail, which throws with the byte offset concerned.
 */
#include "platform/serial/NrbfReader.h"

#include <algorithm>

#include "platform/serial/NrbfFormat.h"
#include "platform/serial/SerializationError.h"

using namespace nrbf;

namespace {

// Names quoted in messages are cut short: a hostile file may hold a huge one.
std::string Quote(std::string_view text) {
    constexpr std::size_t kMax = 60;
    std::string out = "'";
    out += text.substr(0, kMax);
    if (text.size() > kMax) out += "...";
    return out + "'";
}

}  // namespace

NrbfReader::NrbfReader(std::span<const uint8_t> bytes) : bytes_(bytes) {
    // Copies made through references are charged to this budget: a MemberReference takes five
    // bytes but can repeat a long string, so the total is bounded by a constant plus the input's
    // own size.
    repeatBudget_ = kRepeatBudget + bytes.size();
}

void NrbfReader::Fail(const std::string& what, std::size_t at) const { throw SerializationError(what, at); }

void NrbfReader::Need(std::size_t n, const char* what) const {
    // pos_ never passes the end, so this cannot wrap; comparing n with what is left also avoids an
    // overflow in pos_ + n.
    const std::size_t left = bytes_.size() - pos_;
    if (n > left) {
        Fail("truncated: " + std::string(what) + " needs " + std::to_string(n) + " bytes, " +
                 std::to_string(left) + " left",
             pos_);
    }
}

uint8_t NrbfReader::Byte(const char* what) {
    Need(1, what);
    return bytes_[pos_++];
}

int32_t NrbfReader::Int32(const char* what) {
    Need(4, what);
    uint32_t u = 0;
    // Lowest byte first, whatever the host's byte order: 01 01 00 00 gives 257. Built unsigned so
    // that shifting into the top bit is well defined.
    for (int i = 0; i < 4; ++i) u |= static_cast<uint32_t>(bytes_[pos_ + i]) << (8 * i);
    pos_ += 4;
    return static_cast<int32_t>(u);
}

std::string_view NrbfReader::LengthPrefixed(const char* what) {
    const std::size_t start = pos_;
    uint64_t length = 0;
    for (int i = 0;; ++i) {
        if (i == 5) Fail(std::string("length prefix of ") + what + " longer than 5 bytes", start);
        const uint8_t b = Byte(what);
        // Seven bits a byte, lowest group first, the top bit meaning that more follow: AC 02 gives
        // 44 + (2 << 7) = 300. Five bytes can carry 35 bits, hence the 64-bit sum and the
        // INT32_MAX check after the loop.
        length |= static_cast<uint64_t>(b & 0x7F) << (7 * i);
        if ((b & 0x80) == 0) break;
    }
    if (length > INT32_MAX) Fail(std::string("length of ") + what + " does not fit in 31 bits", start);
    Need(static_cast<std::size_t>(length), what);
    // The view points into bytes_, not at a copy, so it must not outlive that data.
    std::string_view text(reinterpret_cast<const char*>(bytes_.data() + pos_), static_cast<std::size_t>(length));
    if (!IsValidUtf8(text)) Fail(std::string(what) + " is not valid UTF-8", pos_);
    pos_ += text.size();
    return text;
}

void NrbfReader::Expect(uint8_t want, const char* what) {
    const std::size_t at = pos_;
    const uint8_t got = Byte(what);
    if (got != want) {
        Fail("expected " + std::string(what) + " (" + std::to_string(want) + "), found " + std::to_string(got), at);
    }
}

// Registers an id and rejects a repeat with one insert. The caller passes the offset because pos_
// is already past the id by now.
void NrbfReader::NewId(int32_t id, std::size_t at) {
    if (id <= 0) Fail("object id " + std::to_string(id) + " is not positive", at);
    if (!ids_.insert(id).second) Fail("object id " + std::to_string(id) + " used twice", at);
}

NrbfValue NrbfReader::Read(std::span<const uint8_t> bytes) {
    NrbfReader r(bytes);
    if (bytes.empty()) r.Fail("empty file", 0);
    r.Expect(SerializedStreamHeader, "record SerializedStreamHeader");
    const int32_t rootId = r.Int32("RootId");
    r.Int32("HeaderId");  // .NET writes -1 and never reads it back
    const std::size_t versionAt = r.pos_;
    const int32_t major = r.Int32("MajorVersion");
    const int32_t minor = r.Int32("MinorVersion");
    if (major != 1 || minor != 0) {
        r.Fail("unsupported format version " + std::to_string(major) + "." + std::to_string(minor), versionAt);
    }
    NrbfValue value = r.Root(rootId);
    r.Expect(MessageEnd, "record MessageEnd");
    return value;
}

NrbfValue NrbfReader::Root(int32_t rootId) {
    const std::size_t at = pos_;
    const uint8_t record = Byte("root record type");
    switch (record) {
        // A null root has neither id nor body, so rootId goes unused and MessageEnd must follow at
        // once.
        case ObjectNull: return NrbfValue();
        case ArraySinglePrimitive: return BoolArray(rootId);
        case SystemClassWithMembersAndTypes: return List(rootId);
        default: Fail("unexpected record type " + std::to_string(record) + " for the root object", at);
    }
}

NrbfValue NrbfReader::BoolArray(int32_t rootId) {
    const std::size_t idAt = pos_;
    const int32_t id = Int32("ObjectId");
    if (id != rootId) Fail("root array has id " + std::to_string(id) + ", header says " + std::to_string(rootId), idAt);
    NewId(id, idAt);
    const std::size_t lengthAt = pos_;
    const int32_t length = Int32("array Length");
    if (length < 0) Fail("negative array length " + std::to_string(length), lengthAt);
    const std::size_t typeAt = pos_;
    const uint8_t type = Byte("primitive type");
    if (type != PrimitiveBoolean) {
        Fail("root primitive array of type " + std::to_string(type) + " is not a bool array", typeAt);
    }
    // Each entry is one byte, so this check keeps a short file with a huge claimed length from
    // causing a huge allocation, and lets the loop index bytes_ directly.
    Need(static_cast<std::size_t>(length), "bool array entries");
    std::vector<bool> values(static_cast<std::size_t>(length));
    for (std::size_t i = 0; i < values.size(); ++i) {
        const uint8_t b = bytes_[pos_];
        if (b > 1) Fail("bool entry " + std::to_string(i) + " is " + std::to_string(b) + ", not 0 or 1", pos_);
        values[i] = b == 1;
        ++pos_;
    }
    return NrbfValue(std::move(values));
}

// Reads the class description, then the member values, then the element storage, which follows as
// an object of its own. _items holds only that object's id, so size and version are carried along
// to the storage reader.
NrbfValue NrbfReader::List(int32_t rootId) {
    const std::size_t idAt = pos_;
    const int32_t id = Int32("ObjectId");
    if (id != rootId) Fail("root object has id " + std::to_string(id) + ", header says " + std::to_string(rootId), idAt);
    NewId(id, idAt);

    const std::size_t nameAt = pos_;
    const std::string_view name = LengthPrefixed("class name");
    bool strings = false;
    if (name == kStringListClass) {
        strings = true;
    } else if (name != kIntListClass) {
        Fail("unsupported class " + Quote(name), nameAt);
    }

    const std::size_t countAt = pos_;
    const int32_t count = Int32("member count");
    if (count != 3) Fail("list class has " + std::to_string(count) + " members, expected 3", countAt);
    // Names must come in exactly this order, since the types and values after them are matched by
    // position.
    for (auto expected : kMemberNames) {
        const std::size_t at = pos_;
        const std::string_view member = LengthPrefixed("member name");
        if (member != expected) Fail("member " + Quote(member) + " where " + Quote(expected) + " belongs", at);
    }
    // The three type codes come first, then the element codes of the primitive ones in the same
    // order. A string array has no such extra byte, so only the int list reads one for _items.
    Expect(strings ? TypeStringArray : TypePrimitiveArray, "type of _items");
    Expect(TypePrimitive, "type of _size");
    Expect(TypePrimitive, "type of _version");
    if (!strings) Expect(PrimitiveInt32, "element type of _items");
    Expect(PrimitiveInt32, "primitive type of _size");
    Expect(PrimitiveInt32, "primitive type of _version");

    Expect(MemberReference, "record MemberReference for _items");
    const int32_t itemsId = Int32("IdRef of _items");
    const std::size_t sizeAt = pos_;
    const int32_t size = Int32("_size");
    if (size < 0) Fail("negative _size " + std::to_string(size), sizeAt);
    const int32_t version = Int32("_version");

    if (strings) return NrbfValue(StringStorage(itemsId, size, version));
    return NrbfValue(IntStorage(itemsId, size, version));
}

// The common start of both storages. On return 0 <= size <= length holds (List has already refused
// a negative size), and both callers rely on it; the length becomes the list's capacity.
int32_t NrbfReader::StorageHeader(uint8_t record, const char* name, int32_t itemsId, int32_t size) {
    Expect(record, name);
    const std::size_t idAt = pos_;
    const int32_t id = Int32("ObjectId");
    if (id != itemsId) {
        Fail("_items refers to object " + std::to_string(itemsId) + ", but the next object is " + std::to_string(id),
             idAt);
    }
    NewId(id, idAt);
    const std::size_t lengthAt = pos_;
    const int32_t length = Int32("array Length");
    if (length < 0) Fail("negative array length " + std::to_string(length), lengthAt);
    if (size > length) {
        Fail("_size " + std::to_string(size) + " exceeds the storage length " + std::to_string(length), lengthAt);
    }
    return length;
}

NetList<std::string> NrbfReader::StringStorage(int32_t itemsId, int32_t size, int32_t version) {
    const int32_t length = StorageHeader(ArraySingleString, "record ArraySingleString", itemsId, size);
    // Every used slot takes at least five bytes; check before reserving.
    if (static_cast<uint64_t>(size) * 5 > bytes_.size() - pos_) {
        Fail("truncated: " + std::to_string(size) + " strings cannot fit in the " +
                 std::to_string(bytes_.size() - pos_) + " bytes left",
             pos_);
    }
    std::vector<std::string> items;
    items.reserve(static_cast<std::size_t>(size));
    int32_t slot = 0;
    // Runs to length, not size, because spare slots are in the stream too. With size 3 and length
    // 4, three strings and one null take slot from 0 to 4.
    while (slot < length) {
        const std::size_t at = pos_;
        const uint8_t record = Byte("string array slot");
        int32_t nulls = 0;
        switch (record) {
            case BinaryObjectString: {
                const std::size_t idAt = pos_;
                const int32_t id = Int32("ObjectId");
                NewId(id, idAt);
                const std::string_view text = LengthPrefixed("string value");
                // Remembered even when it sits in a spare slot, since a later reference may name
                // it; only slots below size become entries.
                strings_.emplace(id, text);
                if (slot < size) items.emplace_back(text);
                ++slot;
                continue;
            }
            case MemberReference: {
                const int32_t ref = Int32("IdRef");
                const auto found = strings_.find(ref);
                if (found == strings_.end()) {
                    Fail("slot " + std::to_string(slot) + " refers to object " + std::to_string(ref) +
                             ", which is not an earlier string",
                         at);
                }
                if (slot < size) {
                    // Compared before subtracting, so the budget never drops below zero, and
                    // before the copy is made.
                    if (found->second.size() > repeatBudget_) Fail("repeated strings expand too far", at);
                    repeatBudget_ -= found->second.size();
                    items.emplace_back(found->second);
                }
                ++slot;
                continue;
            }
            case ObjectNull: nulls = 1; break;
            case ObjectNullMultiple256: nulls = Byte("null count"); break;
            case ObjectNullMultiple: nulls = Int32("null count"); break;
            default:
                Fail("unexpected record type " + std::to_string(record) + " in string array slot " +
                         std::to_string(slot),
                     at);
        }
        // A run must cover at least one slot and end within the storage: at slot 3 of 4 only a run
        // of 1 passes. Written as length - slot because slot + nulls could overflow for a large
        // count.
        if (nulls < 1 || nulls > length - slot) {
            Fail("null run of " + std::to_string(nulls) + " at slot " + std::to_string(slot) + " of " +
                     std::to_string(length),
                 at);
        }
        // Nulls may fill spare slots only. Testing the first slot of the run is enough, as the
        // others lie above it.
        if (slot < size) Fail("null entry at slot " + std::to_string(slot) + " of a list of size " + std::to_string(size), at);
        slot += nulls;
    }
    // Each slot below size has added one entry or thrown, so items holds exactly size entries
    // here.
    return NetList<std::string>(std::move(items), length, version);
}

NetList<int32_t> NrbfReader::IntStorage(int32_t itemsId, int32_t size, int32_t version) {
    const int32_t length = StorageHeader(ArraySinglePrimitive, "record ArraySinglePrimitive", itemsId, size);
    Expect(PrimitiveInt32, "primitive type Int32");
    // Covers spare slots as well, which is what permits the jump at the end, and comes before the
    // reserve so that a false length allocates nothing. With size 5 and length 8 it asks for 32
    // bytes; the loop reads 20 and the jump skips 12.
    Need(static_cast<std::size_t>(length) * 4, "int array entries");
    std::vector<int32_t> items;
    items.reserve(static_cast<std::size_t>(size));
    for (int32_t i = 0; i < size; ++i) items.push_back(Int32("int entry"));
    pos_ += static_cast<std::size_t>(length - size) * 4;  // unused slots: checked above, not kept
    return NetList<int32_t>(std::move(items), length, version);
}
