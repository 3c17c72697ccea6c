// Runs the committed corpus (made by make_corpus.py, also the fuzzer's seeds)
// through the reader: every bad file refused for its own reason, every good
// file loaded as the kind it holds.
#include "platform/serial/Nrbf.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

namespace {

namespace fs = std::filesystem;

const fs::path kCorpus = fs::path(GT_TEST_DATA) / "platform" / "serial" / "corpus";

// Binary mode keeps line-ending translation from altering the bytes on Windows. A file that cannot
// be opened gives an empty vector rather than an error, so the failure shows up later, when the
// reader refuses zero bytes.
std::vector<uint8_t> Load(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// What each hostile file must be refused for: a wrong reason would mean the
// file no longer tests what its name says.
const std::map<std::string, std::string>& BadReasons() {
    // Keys are file stems, values are fragments to be found in the reader's message. Offsets
    // follow from the layout: the header is one type byte and four 4-byte integers, so the root
    // object starts at byte 17 and the major version at byte 9. In storage_huge_length, 4294967296
    // bytes are 1073741824 entries of 4 bytes, a product that would wrap to 0 in 32 bits.
    static const std::map<std::string, std::string> reasons = {
        {"class_bad_utf8_name", "class name is not valid UTF-8"},
        {"class_member_count", "list class has 4 members, expected 3"},
        {"class_member_name", "member '_count' where '_size' belongs"},
        {"class_wrong_name", "unsupported class 'System.Collections.Generic.Dictionary`2'"},
        {"empty", "empty file at byte 0"},
        {"items_dangling_ref", "_items refers to object 9, but the next object is 2"},
        {"lock_bad_bool", "bool entry 1 is 2, not 0 or 1"},
        {"lock_huge_length", "truncated: bool array entries needs 2147483647 bytes"},
        {"lock_int_array", "root primitive array of type 8 is not a bool array"},
        {"lock_negative_length", "negative array length -9"},
        {"lock_wrong_root_id", "root array has id 1, header says 7"},
        {"negative_size", "negative _size -1"},
        {"no_message_end", "truncated: record MessageEnd needs 1 bytes, 0 left at byte 36"},
        {"not_a_header", "expected record SerializedStreamHeader (0), found 1 at byte 0"},
        {"prefix_huge_length", "truncated: class name needs 2147483647 bytes"},
        {"prefix_six_bytes", "length prefix of class name longer than 5 bytes"},
        {"prefix_too_large", "length of class name does not fit in 31 bits"},
        {"root_is_string", "unexpected record type 6 for the root object at byte 17"},
        {"root_record_unknown", "unexpected record type 7 for the root object"},
        {"size_over_capacity", "_size 5 exceeds the storage length 4"},
        {"skins_string_storage", "expected record ArraySinglePrimitive (15), found 17"},
        {"skins_truncated_entries", "truncated: int array entries needs 16 bytes, 11 left"},
        {"skins_wrong_element_type", "expected primitive type Int32 (8), found 1"},
        {"slot_bad_utf8", "string value is not valid UTF-8"},
        {"slot_dangling_ref", "slot 1 refers to object 4, which is not an earlier string"},
        {"slot_duplicate_id", "object id 3 used twice"},
        {"slot_null_in_used_part", "null entry at slot 1 of a list of size 2"},
        {"slot_null_multiple_negative", "null run of -3 at slot 1"},
        {"slot_null_run_too_long", "null run of 4 at slot 1 of 4"},
        {"slot_null_run_zero", "null run of 0 at slot 1"},
        {"slot_ref_to_list", "slot 0 refers to object 1, which is not an earlier string"},
        {"slot_string_truncated", "truncated"},
        {"slot_wrong_record", "unexpected record type 5 in string array slot 0"},
        {"storage_huge_length", "truncated: int array entries needs 4294967296 bytes"},
        {"storage_negative_length", "negative array length -4"},
        {"wrong_end_record", "expected record MessageEnd (11), found 12 at byte 36"},
        {"wrong_version", "unsupported format version 2.0 at byte 9"},
    };
    // The reference must lead to the one static map, because callers compare an iterator from one
    // call with end() from another.
    return reasons;
}

const std::map<std::string, NrbfKind>& GoodKinds() {
    // Adding a file to the good folder needs an entry here, and removing one needs its entry
    // removed; the test below fails on either mismatch.
    static const std::map<std::string, NrbfKind> kinds = {
        {"biomes_first_launch", NrbfKind::StringList}, {"biomes_five", NrbfKind::StringList},
        {"biomes_four", NrbfKind::StringList},         {"biomes_never_added", NrbfKind::StringList},
        {"biomes_null_multiple", NrbfKind::StringList}, {"biomes_one_null", NrbfKind::StringList},
        {"biomes_repeated_ref", NrbfKind::StringList}, {"lock_all_open", NrbfKind::BoolArray},
        {"lock_first_launch", NrbfKind::BoolArray},    {"null_root", NrbfKind::Null},
        {"skins_first_launch", NrbfKind::IntList},     {"skins_five", NrbfKind::IntList},
        {"stale_tail", NrbfKind::BoolArray},
    };
    return kinds;
}

// Folder and table are checked against each other in both directions: a file without an entry
// fails inside the loop, an entry without a file fails the count after it. Failures are non-fatal,
// so one run reports all the mismatches it meets.
TEST(NrbfCorpus, EveryBadFileIsRefusedForItsOwnReason) {
    std::size_t seen = 0;
    for (const auto& entry : fs::directory_iterator(kCorpus / "bad")) {
        const std::string stem = entry.path().stem().string();
        const auto reason = BadReasons().find(stem);
        if (reason == BadReasons().end()) {
            ADD_FAILURE() << stem << " has no expected reason in this test";
            continue;
        }
        // Counted after the lookup, so an unlisted file cannot make up for a listed one that is
        // gone.
        ++seen;
        try {
            ReadNrbf(Load(entry.path()));
            // Reached only when the reader did not throw.
            ADD_FAILURE() << stem << " was accepted";
        } catch (const SerializationError& e) {
            // A substring search, since the message also carries the byte offset and some table
            // entries leave it out. An exception of another type is not caught here and fails the
            // test.
            EXPECT_NE(std::string(e.what()).find(reason->second), std::string::npos)
                << stem << ": " << e.what();
        }
    }
    EXPECT_EQ(seen, BadReasons().size()) << "a listed bad file is missing from the corpus";
}

TEST(NrbfCorpus, EveryGoodFileLoadsAsItsKind) {
    std::size_t seen = 0;
    for (const auto& entry : fs::directory_iterator(kCorpus / "good")) {
        const std::string stem = entry.path().stem().string();
        const auto kind = GoodKinds().find(stem);
        if (kind == GoodKinds().end()) {
            ADD_FAILURE() << stem << " has no expected kind in this test";
            continue;
        }
        ++seen;
        try {
            // Reading happens inside the try block so that a refusal is reported with the file's
            // name and the loop goes on to the next file.
            EXPECT_EQ(ReadNrbf(Load(entry.path())).Kind(), kind->second) << stem;
        } catch (const SerializationError& e) {
            ADD_FAILURE() << stem << ": " << e.what();
        }
    }
    EXPECT_EQ(seen, GoodKinds().size()) << "a listed good file is missing from the corpus";
}

TEST(NrbfCorpus, GoodFilesHoldWhatTheGameWrote) {
    const auto biomes = ReadNrbf(Load(kCorpus / "good" / "biomes_five.nrbf"));
    NetList<std::string> five;
    // Five adds to an empty list leave capacity 8 and version 5. Equality covers both, so the file
    // has to store those numbers as well as the five names in order.
    for (const char* n : {"Earth", "Desert", "Fossil", "Candy", "Egypt"}) five.Add(n);
    EXPECT_EQ(*biomes.StringList(), five);
    // Stricter than reading back: the writer must reproduce the file byte for byte, including
    // object ids and the way the three unused slots are recorded.
    EXPECT_EQ(Load(kCorpus / "good" / "biomes_five.nrbf"), WriteStringList(five));

    const auto lock = ReadNrbf(Load(kCorpus / "good" / "stale_tail.nrbf"));
    // Comparing whole vectors also fixes the length at nine entries.
    EXPECT_EQ(*lock.BoolArray(), (std::vector<bool>{true, false, false, false, false, false, false, false, false}));
}

}  // namespace
