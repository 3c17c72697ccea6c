// Score and stars of a won run, on a run manager living in a small scene.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "game/GameManager.h"
#include "game/GameTestKit.h"
#include "gameplay/SmallScenes.h"

namespace {
// Both calculations are called directly on the manager, with no run played and no frame stepped,
// so the results depend on the arguments alone.
class ScoreAndStars : public ::testing::Test {
protected:
    void SetUp() override {
        world.Load({{"objects", nlohmann::json::array({scenes::RunManagerOnly()})}});
        gm = GameManager::Instance();
        ASSERT_NE(gm, nullptr);
    }
    GameWorld world;
    GameManager* gm = nullptr;
};

struct ScoreCase {
    float distance;
    int coins;
    int score;
    friend void PrintTo(const ScoreCase& c, std::ostream* os) { *os << c.distance << " m, " << c.coins << " coins"; }
};

class ScoreTable : public ScoreAndStars, public ::testing::WithParamInterface<ScoreCase> {};

// For 45.3 m and 20 coins: 10000 / 45.3 = 220.75, plus 200 is 420.75, cut to 420. Converting a
// float too large for an int is undefined in C++, so the limit has to apply before the conversion;
// 1e-6 m gives about 1e10, far above INT_MAX.
TEST_P(ScoreTable, DistanceQuotientPlusTenPerCoinTruncated) {
    const ScoreCase& c = GetParam();
    EXPECT_EQ(gm->CalculateScore(c.distance, c.coins), c.score) << c.distance << " m, " << c.coins << " coins";
}

INSTANTIATE_TEST_SUITE_P(
    Run, ScoreTable,
    ::testing::Values(ScoreCase{25.0f, 30, 700}, ScoreCase{45.3f, 20, 420}, ScoreCase{70.0f, 0, 142},
                      ScoreCase{100.0f, 5, 150},
                      // The quotient is infinite: held at the largest int, not wrapped.
                      ScoreCase{0.0f, 0, INT_MAX}, ScoreCase{0.0f, 30, INT_MAX},
                      // Finite but beyond an int.
                      ScoreCase{1e-6f, 0, INT_MAX}));

struct StarCase {
    float distance;
    // Multiplies all three distance limits, so a larger factor allows a longer path for the same
    // stars.
    int levelMultp;
    int stars;
    friend void PrintTo(const StarCase& c, std::ostream* os) { *os << c.distance << " at x" << c.levelMultp; }
};

class StarTable : public ScoreAndStars, public ::testing::WithParamInterface<StarCase> {};

// At factor 1 the limits are 30, 50 and 70 m for three, two and one star. A distance equal to a
// limit has missed it: 29.99 earns three stars and 30.0 two.
TEST_P(StarTable, StrictThresholdsScaledByTheLevelFactor) {
    const StarCase& c = GetParam();
    EXPECT_EQ(gm->CalculateStar(c.distance, c.levelMultp), c.stars) << c.distance << " m, factor " << c.levelMultp;
}

// Cases come in pairs just below and exactly on a limit, so that changing a "less than" to "less
// or equal" fails.
INSTANTIATE_TEST_SUITE_P(Run, StarTable,
                         ::testing::Values(StarCase{29.99f, 1, 3}, StarCase{30.0f, 1, 2}, StarCase{49.99f, 1, 2},
                                           StarCase{50.0f, 1, 1}, StarCase{69.99f, 1, 1}, StarCase{70.0f, 1, 0},
                                           StarCase{0.0f, 1, 3}, StarCase{1000.0f, 1, 0},
                                           // With a factor the thresholds are 60, 100 and 140.
                                           StarCase{59.99f, 2, 3}, StarCase{60.0f, 2, 2}, StarCase{139.99f, 2, 1},
                                           StarCase{140.0f, 2, 0}));
}  // namespace
