// The writer's bytes against records assembled by hand from the format tables.
#include "platform/serial/Nrbf.h"

#include <gtest/gtest.h>

#include "ByteBuilder.h"

namespace {

// Items go in one at a time so that the capacity comes from the list's own growth and not from the
// test. By the cases below it starts at 0, becomes 4 with the first name and 8 with the fifth. The
// writer also fills the unused slots, so the expected bytes depend on that growth.
NetList<std::string> Grown(const std::vector<std::string>& names) {
    NetList<std::string> list;
    for (const auto& n : names) list.Add(n);
    return list;
}

NetList<int32_t> Grown(const std::vector<int32_t>& ids) {
    NetList<int32_t> list;
    for (int32_t v : ids) list.Add(v);
    return list;
}

// The header takes 17 bytes, so the array record starts at offset 17. Its id fills 18 to 21, its
// length 22 to 25, the element type 26, the nine entries 27 to 35 and the end mark 36, which makes
// 37 bytes.
TEST(NrbfWriter, LockFileIsThirtySevenBytesAtTheDocumentedOffsets) {
    const std::vector<bool> earth = {true, false, false, false, false, false, false, false, false};
    const auto bytes = WriteBoolArray(earth);
    const std::vector<uint8_t> expected = {
        0x00, 0x01, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0x00, 0x00, 0x00,  // header
        0x00, 0x00, 0x00, 0x00,                                                        // MinorVersion
        0x0F, 0x01, 0x00, 0x00, 0x00, 0x09, 0x00, 0x00, 0x00, 0x01,                    // array of 9 bools
        0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,                          // entries
        0x0B};
    ASSERT_EQ(bytes.size(), 37u);
    EXPECT_EQ(bytes, expected);

    // The offsets of the table, checked one by one on a mixed array.
    const auto mixed = WriteBoolArray({false, true, true, false, true, false, false, true, true});
    // This has to be an ASSERT: the lines below index up to offset 36 and would read past the end
    // of a shorter result.
    ASSERT_EQ(mixed.size(), 37u);
    EXPECT_EQ(mixed[17], 15);
    EXPECT_EQ(mixed[22], 9);
    EXPECT_EQ(mixed[26], 1);
    const std::vector<uint8_t> entries(mixed.begin() + 27, mixed.begin() + 36);
    EXPECT_EQ(entries, (std::vector<uint8_t>{0, 1, 1, 0, 1, 0, 0, 1, 1}));
    EXPECT_EQ(mixed[36], 11);
}

struct StringListCase {
    const char* name;
    std::vector<std::string> names;
    int32_t capacity;
    std::vector<uint8_t> nullRecords;  // what follows the last name
    friend void PrintTo(const StringListCase& c, std::ostream* os) { *os << c.name; }
};

class NrbfStringListBytes : public ::testing::TestWithParam<StringListCase> {};

TEST_P(NrbfStringListBytes, MatchesHandAssembledRecords) {
    const auto& c = GetParam();
    const auto list = Grown(c.names);
    // Capacity is checked before the bytes, because it sets both the array length and the number
    // of null slots. A change in growth is then reported here and not as a long byte mismatch.
    ASSERT_EQ(list.Capacity(), c.capacity);

    ByteBuilder b;
    b.Header().ListClass(true, static_cast<int32_t>(c.names.size()), static_cast<int32_t>(c.names.size()));
    b.U8(17).I32(2).I32(c.capacity);
    // The array record above took id 2, so the strings count on from 3; five names use ids 3 to 7.
    int32_t id = 3;
    for (const auto& n : c.names) b.U8(6).I32(id++).Str(n);
    b.Raw(c.nullRecords).U8(11);

    EXPECT_EQ(WriteStringList(list), b.bytes);
}

// The null count is the capacity less the names: 4 - 1 and 8 - 5 both give a run of three, 4 - 3
// gives a lone null, and 4 - 4 gives no null record. A list that was never added to still gets its
// array record, with length 0.
INSTANTIATE_TEST_SUITE_P(
    Biomes, NrbfStringListBytes,
    ::testing::Values(StringListCase{"FirstLaunch", {"Earth"}, 4, {13, 3}},
                      StringListCase{"OneNullSlot", {"Earth", "Desert", "Fossil"}, 4, {10}},
                      StringListCase{"FourFull", {"Earth", "Desert", "Fossil", "Candy"}, 4, {}},
                      StringListCase{"FiveDoubled", {"Earth", "Desert", "Fossil", "Candy", "Egypt"}, 8, {13, 3}},
                      StringListCase{"NeverAdded", {}, 0, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NrbfWriter, FiveBiomesEndWithTheNamesANullRunOfThreeAndMessageEnd) {
    const auto bytes = WriteStringList(Grown({"Earth", "Desert", "Fossil", "Candy", "Egypt"}));
    ByteBuilder tail;
    tail.U8(6).I32(7).Str("Egypt").U8(13).U8(3).U8(11);
    ASSERT_GE(bytes.size(), tail.bytes.size());
    EXPECT_EQ(std::vector<uint8_t>(bytes.end() - static_cast<long>(tail.bytes.size()), bytes.end()), tail.bytes);
}

struct NullRunCase {
    int32_t capacity;
    std::vector<uint8_t> records;
    friend void PrintTo(const NullRunCase& c, std::ostream* os) { *os << "capacity " << c.capacity; }
};

class NrbfNullRuns : public ::testing::TestWithParam<NullRunCase> {};

TEST_P(NrbfNullRuns, RunLengthPicksTheRecordDotNetUses) {
    // The capacity is passed in directly because growth by Add would not stop at sizes such as 3
    // or 257.
    const NetList<std::string> list({"Earth"}, GetParam().capacity, 1);
    ByteBuilder b;
    b.Header().ListClass(true, 1, 1).U8(17).I32(2).I32(GetParam().capacity).U8(6).I32(3).Str("Earth");
    b.Raw(GetParam().records).U8(11);
    EXPECT_EQ(WriteStringList(list), b.bytes);
}

// With one name, capacity - 1 slots are null. One null is record 10, 2 to 255 are record 13 with a
// one-byte count, and 256 or more are record 14 with a little-endian int32. INT32_MAX leaves
// 2147483646, or 0x7FFFFFFE, still in five bytes.
INSTANTIATE_TEST_SUITE_P(Runs, NrbfNullRuns,
                         ::testing::Values(NullRunCase{1, {}}, NullRunCase{2, {10}}, NullRunCase{3, {13, 2}},
                                           NullRunCase{256, {13, 255}},
                                           NullRunCase{257, {14, 0x00, 0x01, 0x00, 0x00}},
                                           NullRunCase{INT32_MAX, {14, 0xFE, 0xFF, 0xFF, 0x7F}}));

TEST(NrbfWriter, SkinListFirstLaunchIsFourInt32Zeros) {
    ByteBuilder b;
    b.Header().ListClass(false, 1, 1).U8(15).I32(2).I32(4).U8(8).I32(0).I32(0).I32(0).I32(0).U8(11);
    // The vector type is spelled out because a bare {0} would also fit the string overload, with 0
    // taken as a null char pointer.
    EXPECT_EQ(WriteIntList(Grown(std::vector<int32_t>{0})), b.bytes);
}

TEST(NrbfWriter, SkinListWritesIdsInOrderThenZeros) {
    ByteBuilder b;
    // Five ids grow the list to 8 slots. An int32 array has no null records, so the three spare
    // slots are written as plain zeros.
    b.Header().ListClass(false, 5, 5).U8(15).I32(2).I32(8).U8(8);
    for (int32_t v : {0, 3, -5, 1, 2, 0, 0, 0}) b.I32(v);
    b.U8(11);
    EXPECT_EQ(WriteIntList(Grown(std::vector<int32_t>{0, 3, -5, 1, 2})), b.bytes);
}

TEST(NrbfWriter, LongNamesGetAMultiByteLengthPrefix) {
    const std::string longName(200, 'x');
    const auto bytes = WriteStringList(Grown({longName}));
    ByteBuilder b;
    // The length goes out seven bits at a time, low bits first, with the top bit set while more
    // follow: 200 is 0x48 + 128, so 0xC8 and then 0x01.
    b.Header().ListClass(true, 1, 1).U8(17).I32(2).I32(4).U8(6).I32(3).U8(0xC8).U8(0x01);
    ASSERT_GT(bytes.size(), b.bytes.size());
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<long>(b.bytes.size())), b.bytes);
}

TEST(NrbfWriter, RefusesANameThatIsNotUtf8) {
    EXPECT_THROW(WriteStringList(Grown({"Earth", std::string("Des\xFFrt")})), SerializationError);
    // These characters take two, three and four bytes, so the check must accept every multi-byte
    // length of UTF-8.
    EXPECT_NO_THROW(WriteStringList(Grown({"Erde \xC3\xA4\xE2\x82\xAC\xF0\x9F\x8C\x8D"})));
}

}  // namespace
