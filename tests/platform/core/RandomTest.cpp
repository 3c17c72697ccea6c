/*
 * Checks that seeding makes the random sequence repeatable and that results stay within their
 * limits.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "platform/core/Random.h"

TEST(RandomTest, SeededSequencesRepeat) {
    Random::Seed(7);
    std::vector<int> a;
    for (int i = 0; i < 20; ++i) a.push_back(Random::Range(0, 100));
    Random::Seed(7);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(Random::Range(0, 100), a[i]);
}

TEST(RandomTest, RangesStayInBounds) {
    Random::Seed(1);
    for (int i = 0; i < 2000; ++i) {
        // The upper bound is excluded: -3 to 3 can come out.
        const int v = Random::Range(-3, 4);
        EXPECT_GE(v, -3);
        EXPECT_LT(v, 4);
        EXPECT_LE(glm::length(Random::InsideUnitSphere()), 1.0f);
    }
    // An empty range gives back its lower bound.
    EXPECT_EQ(Random::Range(5, 5), 5);
}
