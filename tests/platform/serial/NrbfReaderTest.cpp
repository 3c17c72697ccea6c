/*
 * Feeds the reader messages held in memory and checks both what it accepts and how it refuses.
 * Valid values go through the library's writers and back, then get cut short at successive
 * lengths. Other messages are laid out with ByteBuilder, which shares no code with the writers, to
 * reach forms and faults the writers are not used for here. Refusals are judged by the text of the
 * SerializationError, mostly through Refusal, and the parameterized cases at the end change a
 * small part of an otherwise plain message.
 */
#include "platform/serial/Nrbf.h"

#include <gtest/gtest.h>

#include "ByteBuilder.h"

namespace {

NrbfValue Read(const std::vector<uint8_t>& bytes) { return ReadNrbf(bytes); }

// The reader's message for bytes that must be refused ("" when it accepted them).
std::string Refusal(const std::vector<uint8_t>& bytes) {
    // Only SerializationError counts as a refusal; an exception of another type passes through and
    // fails the calling test.
    try {
        ReadNrbf(bytes);
    } catch (const SerializationError& e) {
        return e.what();
    }
    return "";
}

// Covers the three writable shapes with edge values. The 300-byte string needs a two-byte length
// prefix, 0xAC 0x02, and the accented one has more bytes than characters. INT32_MIN, INT32_MAX and
// -1 exercise the sign and all four bytes of an entry. One list has capacity 100000 for a single
// name.
std::vector<NrbfValue> Samples() {
    NetList<std::string> five;
    for (const char* n : {"Earth", "Desert", "Fossil", "Candy", "Egypt"}) five.Add(n);
    NetList<int32_t> skins;
    for (int32_t v : {0, 7, INT32_MIN, INT32_MAX, -1}) skins.Add(v);
    return {
        NrbfValue(std::vector<bool>{true, false, false, false, false, false, false, false, false}),
        NrbfValue(std::vector<bool>(9, true)),
        NrbfValue(std::vector<bool>{}),
        NrbfValue(five),
        NrbfValue(NetList<std::string>({"", "\xC3\xA9t\xC3\xA9", std::string(300, 'n')}, 5, 42)),
        NrbfValue(NetList<std::string>()),
        NrbfValue(NetList<std::string>({"Earth"}, 100000, 1)),
        NrbfValue(skins),
        NrbfValue(NetList<int32_t>({0}, 4, 1)),
        NrbfValue(NetList<int32_t>()),
    };
}

TEST(NrbfReader, EveryShapeRoundTrips) {
    // A sample matches one of the three accessors, the others returning null, so exactly one
    // writer fills the buffer. A sample of a further kind would need its own branch, or the reader
    // would be handed no bytes at all.
    for (const auto& value : Samples()) {
        std::vector<uint8_t> bytes;
        if (const auto* b = value.BoolArray()) bytes = WriteBoolArray(*b);
        if (const auto* s = value.StringList()) bytes = WriteStringList(*s);
        if (const auto* i = value.IntList()) bytes = WriteIntList(*i);
        const NrbfValue back = Read(bytes);
        EXPECT_EQ(back, value) << NrbfValue::KindName(value.Kind());
    }
}

TEST(NrbfReader, EveryCutShortMessageIsRefusedAsTruncated) {
    for (const auto& value : Samples()) {
        std::vector<uint8_t> bytes;
        if (const auto* b = value.BoolArray()) bytes = WriteBoolArray(*b);
        if (const auto* s = value.StringList()) bytes = WriteStringList(*s);
        if (const auto* i = value.IntList()) bytes = WriteIntList(*i);
        if (bytes.size() > 2000) continue;  // the huge-capacity sample: its prefixes are the same as a small one's
        // Starts at 1 because zero bytes have their own message, checked after the loop, and stops
        // before the full size, which is a valid message.
        for (std::size_t n = 1; n < bytes.size(); ++n) {
            const std::string why = Refusal(std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<long>(n)));
            EXPECT_NE(why.find("truncated"), std::string::npos)
                << NrbfValue::KindName(value.Kind()) << " cut at " << n << ": " << why;
        }
    }
    EXPECT_NE(Refusal({}).find("empty file at byte 0"), std::string::npos);
}

TEST(NrbfReader, AcceptsWhatDotNetMayWriteBesidesOurOwnForm) {
    // A repeated string as a MemberReference, nulls split over several records,
    // the int32-count null record, and stale bytes after MessageEnd.
    ByteBuilder b;
    // Three used slots in a storage of eight, with version 9.
    b.Header().ListClass(true, 3, 9).U8(17).I32(2).I32(8);
    // Slot 0 defines string 3, slot 1 refers back to it and slot 2 defines string 4.
    b.U8(6).I32(3).Str("Earth").U8(9).I32(3).U8(6).I32(4).Str("Desert");
    // The nulls must fill the five remaining slots: one from record 10, two from record 13 with
    // its one-byte count, two from record 14 with its four-byte count. Record 11 ends the message,
    // and the two bytes after it are to be ignored.
    b.U8(10).U8(13).U8(2).U8(14).I32(2).U8(11).U8(0xEE).U8(0x00);
    const NrbfValue value = Read(b.bytes);
    ASSERT_NE(value.StringList(), nullptr);
    EXPECT_EQ(*value.StringList(), (NetList<std::string>({"Earth", "Earth", "Desert"}, 8, 9)));

    ByteBuilder null;
    null.Header().U8(10).U8(11);
    EXPECT_TRUE(Read(null.bytes).IsNull());

    // A length prefix may spend more bytes than needed, up to five.
    ByteBuilder padded;
    padded.Header().ListClass(true, 1, 1).U8(17).I32(2).I32(1).U8(6).I32(3);
    // Still the length 5: the low seven bits of the first byte hold it and the following groups
    // add zero. Str would write the single byte 5, so prefix and characters are written by hand
    // here.
    padded.U8(0x85).U8(0x80).U8(0x80).U8(0x80).U8(0x00);
    for (char ch : std::string("Earth")) padded.U8(static_cast<uint8_t>(ch));
    padded.U8(11);
    EXPECT_EQ(*Read(padded.bytes).StringList(), (NetList<std::string>({"Earth"}, 1, 1)));
}

TEST(NrbfReader, UnusedIntSlotsAreReadPastButNotKept) {
    ByteBuilder b;
    // With _size 2 and a storage of 4, the values 99 and 98 lie in unused slots. They must be
    // consumed to reach the end record, yet only the length survives, as capacity 4.
    b.Header().ListClass(false, 2, 2).U8(15).I32(2).I32(4).U8(8).I32(5).I32(6).I32(99).I32(98).U8(11);
    EXPECT_EQ(*Read(b.bytes).IntList(), (NetList<int32_t>({5, 6}, 4, 2)));
}

TEST(NrbfReader, ErrorsNameTheOffsetOfTheBadField) {
    ByteBuilder b;
    b.Header().ListClass(false, 5, 1).U8(15).I32(2).I32(4).U8(8).I32(0).I32(0).I32(0).I32(0).U8(11);
    try {
        ReadNrbf(b.bytes);
        FAIL() << "accepted _size 5 in a storage of 4";
    } catch (const SerializationError& e) {
        // The storage length follows record type (1) and ObjectId (4) of the array record.
        const std::size_t arrayAt = b.bytes.size() - 1 - 16 - 1 - 4 - 4 - 1;
        // The error points at the storage length, not at _size, although _size comes first in the
        // message: the two can be compared only once the array record has been read.
        EXPECT_EQ(e.Offset(), arrayAt + 5);
        EXPECT_NE(std::string(e.what()).find("_size 5 exceeds the storage length 4"), std::string::npos);
    }
}

TEST(NrbfReader, RepeatedStringsCannotBlowUpAList) {
    // A 100 KB name referenced 50 000 times would be 5 GB in memory.
    constexpr int32_t kRefs = 50000;
    ByteBuilder b;
    // The first slot holds the string itself, hence kRefs + 1 slots. At five bytes a reference the
    // whole message is only about 350 KB, so a limit based on the message size alone would not
    // notice the expansion.
    b.Header().ListClass(true, kRefs + 1, 1).U8(17).I32(2).I32(kRefs + 1).U8(6).I32(3).Str(std::string(100000, 'a'));
    for (int i = 0; i < kRefs; ++i) b.U8(9).I32(3);
    b.U8(11);
    EXPECT_NE(Refusal(b.bytes).find("repeated strings expand too far"), std::string::npos);
}

TEST(NrbfReader, HugeClaimsWithFewBytesAreRefusedBeforeAllocating) {
    // _size two billion in a storage of two billion, all backed by five bytes.
    ByteBuilder strings;
    strings.Header().ListClass(true, INT32_MAX, 1).U8(17).I32(2).I32(INT32_MAX).U8(14).I32(INT32_MAX).U8(11);
    EXPECT_NE(Refusal(strings.bytes).find("truncated"), std::string::npos);

    ByteBuilder ints;
    // Refused even though _size is 0: integer entries, used or not, are stored in full, so this
    // length claims 8589934588 bytes and none follow.
    ints.Header().ListClass(false, 0, 0).U8(15).I32(2).I32(INT32_MAX).U8(8).U8(11);
    EXPECT_NE(Refusal(ints.bytes).find("truncated: int array entries"), std::string::npos);

    // Only nulls: the capacity is a number, never an allocation.
    ByteBuilder empty;
    // Unlike integers, unused string slots can be covered by one null run of five bytes, so the
    // same huge length is valid here.
    empty.Header().ListClass(true, 0, 3).U8(17).I32(2).I32(INT32_MAX).U8(14).I32(INT32_MAX).U8(11);
    const NrbfValue value = Read(empty.bytes);
    EXPECT_EQ(value.StringList()->Capacity(), INT32_MAX);
    EXPECT_EQ(value.StringList()->Size(), 0);
}

// The name becomes part of the test's name, so it must be unique and made of letters, digits or
// underscores. The last field is a fragment of the expected message.
struct BadCase {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* why;
    friend void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }
};

class NrbfRefuses : public ::testing::TestWithParam<BadCase> {};

TEST_P(NrbfRefuses, WithAMessageSayingWhat) {
    const std::string why = Refusal(GetParam().bytes);
    EXPECT_NE(why.find(GetParam().why), std::string::npos) << "got: '" << why << "'";
    EXPECT_NE(why.find(" at byte "), std::string::npos);
}

std::vector<uint8_t> LockWithEntry(uint8_t entry) {
    ByteBuilder b;
    b.Header().U8(15).I32(1).I32(1).U8(1).U8(entry).U8(11);
    return b.bytes;
}

// Written out by hand because ListClass fixes the two bytes varied here. The values 7 and 8 are
// the accepted ones; a case changes one and keeps the other, so the refusal can come only from
// that byte.
std::vector<uint8_t> IntListWithTypes(uint8_t items, uint8_t element) {
    ByteBuilder b;
    b.Header().U8(4).I32(1).Str(ByteBuilder::IntListName()).I32(3).Str("_items").Str("_size").Str("_version");
    b.U8(items).U8(0).U8(0).U8(element).U8(8).U8(8).U8(9).I32(2).I32(0).I32(0);
    b.U8(15).I32(2).I32(0).U8(8).U8(11);
    return b.bytes;
}

// Wraps slot records in a complete string list. The list is object 1 and its storage object 2, so
// new strings start at id 3. Here size is the number of used slots and length the number of slots
// in storage.
std::vector<uint8_t> StringSlot(const std::vector<uint8_t>& slot, int32_t size = 1, int32_t length = 1) {
    ByteBuilder b;
    b.Header().ListClass(true, size, 1).U8(17).I32(2).I32(length).Raw(slot).U8(11);
    return b.bytes;
}

// The bytes are copied into the BadCase while the temporary builder still exists. In
// NullRunPastTheEnd the string takes slot 0, so a run of 4 would reach five slots out of 4.
// ForwardReference names string 4 before slot 1 defines it. MissingEntriesBeforeEnd supplies no
// slot records, so the end record 11 is read as slot 0. The UTF-8 cases are a slash encoded in two
// bytes, the value 0x110000 just past the Unicode range, and two bytes of a three-byte character.
INSTANTIATE_TEST_SUITE_P(
    Malformed, NrbfRefuses,
    ::testing::Values(
        BadCase{"BoolNotZeroOrOne", LockWithEntry(2), "bool entry 0 is 2"},
        BadCase{"MinorVersion", ByteBuilder().Header(1, 1, 1).U8(10).U8(11).bytes, "unsupported format version 1.1"},
        BadCase{"ZeroRootId", ByteBuilder().Header(0).U8(15).I32(0).I32(0).U8(1).U8(11).bytes, "not positive"},
        BadCase{"TrailingRecordInsteadOfEnd", ByteBuilder().Header().U8(10).U8(10).U8(11).bytes,
                "expected record MessageEnd (11), found 10"},
        BadCase{"ItemsAsObjectNull",
                ByteBuilder().Header().U8(4).I32(1).Str(ByteBuilder::IntListName()).I32(3).Str("_items")
                    .Str("_size").Str("_version").U8(7).U8(0).U8(0).U8(8).U8(8).U8(8).U8(10).bytes,
                "expected record MemberReference for _items (9), found 10"},
        BadCase{"ItemsWrongType", IntListWithTypes(6, 8), "expected type of _items (7), found 6"},
        BadCase{"ElementNotInt32", IntListWithTypes(7, 12), "expected element type of _items (8), found 12"},
        BadCase{"StorageIdCollidesWithRoot",
                ByteBuilder().Header().ListClass(true, 0, 0).U8(17).I32(1).I32(0).U8(11).bytes,
                "_items refers to object 2, but the next object is 1"},
        BadCase{"StringIdReusesStorageId", StringSlot(ByteBuilder().U8(6).I32(2).Str("Earth").bytes),
                "object id 2 used twice"},
        BadCase{"SelfReference", StringSlot(ByteBuilder().U8(9).I32(2).bytes),
                "slot 0 refers to object 2, which is not an earlier string"},
        BadCase{"ForwardReference",
                StringSlot(ByteBuilder().U8(9).I32(4).U8(6).I32(4).Str("Earth").bytes, 2, 2),
                "slot 0 refers to object 4"},
        BadCase{"NullRunPastTheEnd", StringSlot(ByteBuilder().U8(6).I32(3).Str("a").U8(14).I32(4).bytes, 1, 4),
                "null run of 4 at slot 1 of 4"},
        BadCase{"OverlongUtf8", StringSlot(ByteBuilder().U8(6).I32(3).Str("\xC0\xAF").bytes),
                "string value is not valid UTF-8"},
        BadCase{"CodePointAboveUnicode", StringSlot(ByteBuilder().U8(6).I32(3).Str("\xF4\x90\x80\x80").bytes),
                "not valid UTF-8"},
        BadCase{"CutInsideACharacter", StringSlot(ByteBuilder().U8(6).I32(3).Str("\xE2\x82").bytes),
                "not valid UTF-8"},
        BadCase{"MissingEntriesBeforeEnd", StringSlot(ByteBuilder().bytes, 0, 1),
                "unexpected record type 11 in string array slot 0"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
