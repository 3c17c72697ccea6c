/*
 * Checks the two numbers NetList keeps beside its entries, capacity and version, because they are
 * part of its state and of its equality. Lists are either grown from empty with Add or built
 * directly from entries, capacity and version. The tests then look at what the next Add makes of
 * those numbers, including at their limits.
 */
#include "platform/serial/NetList.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct GrowthCase {
    int adds;
    int32_t capacity;
    friend void PrintTo(const GrowthCase& c, std::ostream* os) { *os << c.adds << " adds"; }
};

class NetListGrowth : public ::testing::TestWithParam<GrowthCase> {};

TEST_P(NetListGrowth, CapacityDoublesAndVersionCountsAdds) {
    NetList<int32_t> list;
    for (int i = 0; i < GetParam().adds; ++i) list.Add(i * 10);
    EXPECT_EQ(list.Size(), GetParam().adds);
    EXPECT_EQ(list.Capacity(), GetParam().capacity);
    EXPECT_EQ(list.Version(), GetParam().adds);
    for (int i = 0; i < GetParam().adds; ++i) EXPECT_EQ(list[static_cast<std::size_t>(i)], i * 10);
}

// The first add goes from 0 to 4, and after that a full list doubles: the fifth add gives 8, the
// ninth 16. Pairs such as 4 and 5 sit on both sides of a step.
INSTANTIATE_TEST_SUITE_P(Adds, NetListGrowth,
                         ::testing::Values(GrowthCase{0, 0}, GrowthCase{1, 4}, GrowthCase{4, 4}, GrowthCase{5, 8},
                                           GrowthCase{8, 8}, GrowthCase{9, 16}, GrowthCase{17, 32},
                                           GrowthCase{33, 64}));

TEST(NetList, ListReadBackKeepsGrowingFromItsStoredNumbers) {
    NetList<std::string> full({"Earth", "Desert", "Fossil", "Candy"}, 4, 11);
    full.Add("Egypt");
    EXPECT_EQ(full.Capacity(), 8);
    EXPECT_EQ(full.Version(), 12);

    // A roomy storage is not grown by the next add.
    NetList<std::string> roomy({"Earth"}, 16, 1);
    roomy.Add("Desert");
    EXPECT_EQ(roomy.Capacity(), 16);
    EXPECT_EQ(roomy.Items(), (std::vector<std::string>{"Earth", "Desert"}));
}

TEST(NetList, CapacityBelowSizeIsRaisedAndHugeCapacityCostsNothing) {
    NetList<int32_t> small({1, 2, 3}, 1, 0);
    EXPECT_EQ(small.Capacity(), 3);

    // Capacity is a reported number, kept apart from the backing vector's own, which must stay
    // small here.
    NetList<int32_t> huge({}, INT32_MAX, 0);
    huge.Add(7);
    EXPECT_EQ(huge.Capacity(), INT32_MAX);
    EXPECT_LT(huge.Items().capacity(), 1000u);
}

TEST(NetList, VersionWrapsAsDotNetsUncheckedIntDoes) {
    NetList<int32_t> list({}, 0, INT32_MAX);
    // Signed overflow is undefined in C++, so the wrap to INT32_MIN cannot come from a plain
    // increment.
    list.Add(1);
    EXPECT_EQ(list.Version(), INT32_MIN);
}

TEST(NetList, ContainsIsExactAndCaseSensitive) {
    NetList<std::string> list;
    list.Add("Earth");
    list.Add("Desert");
    EXPECT_TRUE(list.Contains("Desert"));
    EXPECT_FALSE(list.Contains("desert"));
    EXPECT_FALSE(list.Contains("Earth "));
    EXPECT_FALSE(list.Contains(""));
}

TEST(NetList, EqualityComparesEntriesCapacityAndVersion) {
    const NetList<int32_t> a({0}, 4, 1);
    EXPECT_EQ(a, (NetList<int32_t>({0}, 4, 1)));
    EXPECT_NE(a, (NetList<int32_t>({0}, 8, 1)));
    EXPECT_NE(a, (NetList<int32_t>({0}, 4, 2)));
    EXPECT_NE(a, (NetList<int32_t>({1}, 4, 1)));
}

}  // namespace
