// The ball's controller: roll speed recovery after a knock, the capped
// roll speed, sideways roll decay, the distance count and the mesh spin.
#include <gtest/gtest.h>

#include <cmath>

#include "game/GameManager.h"
#include "game/GameTestKit.h"
#include "gameplay/PlayerController.h"
#include "gameplay/SmallScenes.h"

namespace {
using nlohmann::json;
// One frame in seconds, the step by which recovery, decay and spin are worked out below.
constexpr float kDt = 1.0f / 60.0f;

// Holds a scene of run manager and ball with no planet, so the controller is tested by itself.
// Make fills the pointers, which borrow from the scene in world.
class BallController : public ::testing::Test {
protected:
    void Make(const json& controller, bool playing = true) {
        scenes::BallOptions ball;
        ball.physics = false;
        ball.actions = false;
        ball.controller = controller;
        world.Load({{"objects", json::array({scenes::RunManagerOnly(), scenes::Ball(ball)})}});
        gm = GameManager::Instance();
        SceneObject* o = world.GetScene().Find("Player");
        ASSERT_TRUE(gm && o);
        pc = o->GetComponent<PlayerController>();
        // The children are told apart by index: the controller spins child 1, and child 0 is kept
        // to show that it stays still.
        mesh = o->GetTransform().Child(1);
        marker = o->GetTransform().Child(0);
        // Make runs no frame of its own, so the first frame a test runs is also the first one in
        // play.
        gm->IsPlaying(playing);
    }
    GameWorld world;
    GameManager* gm = nullptr;
    PlayerController* pc = nullptr;
    Transform* mesh = nullptr;
    Transform* marker = nullptr;
};

TEST_F(BallController, NothingChangesWhileNotPlaying) {
    Make({{"ballRollSpeed", 2}, {"ballHorizontalRoll", 30}, {"travelledDistance", 4}}, false);
    // Differs from the loaded 2 and lies below the default limit, so a recovery running during the
    // pause would show up within the 30 frames.
    pc->RollSpeed(-3);
    const glm::quat spin = mesh->Rotation();
    world.Frames(30);
    EXPECT_FLOAT_EQ(pc->RollSpeed(), -3);
    EXPECT_FLOAT_EQ(pc->BallHorizontalRoll(), 30);
    EXPECT_FLOAT_EQ(pc->Distance(), 4);
    EXPECT_EQ(mesh->Rotation(), spin);
}

TEST_F(BallController, AfterAKnockTheSpeedClimbsBackAndIsHeldExactly) {
    Make({{"ballRollSpeedValue", 5}, {"ballRollMult", 4}});
    pc->RollSpeed(-3);
    ASSERT_FLOAT_EQ(pc->RollSpeed(), -3);
    float speed = -3, distance = pc->Distance();
    int frames = 0;
    // An exact comparison is right here, because the limit stores the cruising speed itself once a
    // step would pass it.
    while (pc->RollSpeed() != 5.0f) {
        ASSERT_LT(++frames, 200) << "never reached the cruising speed";
        world.Frames(1);
        const float now = pc->RollSpeed();
        // The final step may be cut short by the limit, so the full step of 4/60 is expected just
        // before that.
        if (now != 5.0f) {
            EXPECT_NEAR(now - speed, kDt * 4, 1e-5f);
        }
        EXPECT_LE(now, 5.0f);
        // The distance counts the speed after this frame's recovery, backwards too.
        EXPECT_NEAR(pc->Distance() - distance, std::fabs(now) / 100, 1e-5f);
        speed = now;
        distance = pc->Distance();
    }
    // From -3 to 5 is 8 units, and 8 / 4 = 2 seconds or 120 frames. Rounding in the repeated sums
    // may shift the end by one frame.
    EXPECT_LE(std::abs(frames - 120), 1) << "2 seconds at 4 per second";
    world.Frames(10);
    EXPECT_EQ(pc->RollSpeed(), 5.0f);
}

TEST_F(BallController, TheFrameAtExactlyZeroSpeedAddsNoDistance) {
    // dt x 60 is exactly 1 in single precision: -3, -2, -1, 0, 1 ...
    Make({{"ballRollSpeedValue", 5}, {"ballRollMult", 60}});
    pc->RollSpeed(-3);
    const float steps[] = {-2, -1, 0, 1, 2};
    for (float want : steps) {
        const float before = pc->Distance();
        world.Frames(1);
        ASSERT_FLOAT_EQ(pc->RollSpeed(), want);
        // The amount is the speed without its sign over 100: rolling back at -2 adds 0.02, and
        // speed 0 adds nothing.
        EXPECT_FLOAT_EQ(pc->Distance() - before, std::fabs(want) / 100) << "at speed " << want;
    }
}

struct CapCase {
    float cruising;
    float written;
    // The smaller of cruising and written. It is an upper limit, not one on magnitude: with
    // cruising -5, writing -3 stores -5, while -8 is kept.
    float stored;
    friend void PrintTo(const CapCase& c, std::ostream* os) {
        *os << "cruising " << c.cruising << ", written " << c.written;
    }
};

class RollSpeedCap : public BallController, public ::testing::WithParamInterface<CapCase> {};

TEST_P(RollSpeedCap, NeverAboveTheCruisingSpeed) {
    const CapCase& c = GetParam();
    Make({{"ballRollSpeedValue", c.cruising}, {"ballRollSpeed", c.cruising}});
    // No frame runs in this test, so the limit has to act in the setter itself.
    pc->RollSpeed(c.written);
    EXPECT_FLOAT_EQ(pc->RollSpeed(), c.stored);
}

INSTANTIATE_TEST_SUITE_P(Ball, RollSpeedCap,
                         ::testing::Values(CapCase{5, -3, -3}, CapCase{5, 9, 5}, CapCase{5, 5, 5},
                                           CapCase{-5, -3, -5}, CapCase{-5, -8, -8}));

TEST_F(BallController, ADesignerSpeedAboveCruisingDropsInTheFirstPlayingFrame) {
    Make({{"ballRollSpeedValue", 5}, {"ballRollSpeed", 8}});
    world.Frames(1);
    EXPECT_EQ(pc->RollSpeed(), 5.0f);
    // Shows that the speed is limited before the distance is counted: 5/100 gives 0.05, where 8
    // would have given 0.08.
    EXPECT_NEAR(pc->Distance(), 0.05f, 1e-6f);
}

struct DecayCase {
    float roll;
    // The roll loses a fixed amount per frame, unlike the planet's touchX, which loses a share of
    // itself. With 48 that amount is 48/60 = 0.8, so 2 becomes 1.2, while 0.5 stops at 0 instead
    // of passing to -0.3.
    float mult;  // x dt is what one frame takes off
    float after;
    friend void PrintTo(const DecayCase& c, std::ostream* os) { *os << "roll " << c.roll; }
};

class SidewaysDecay : public BallController, public ::testing::WithParamInterface<DecayCase> {};

TEST_P(SidewaysDecay, TowardsZeroWithoutChangingSign) {
    const DecayCase& c = GetParam();
    Make({{"ballHorizontalRoll", c.roll}, {"ballHorizontalRollMult", c.mult}});
    world.Frames(1);
    EXPECT_NEAR(pc->BallHorizontalRoll(), c.after, 1e-5f);
    // The check above would accept a tiny remainder, which would keep the ball turning sideways,
    // so 0 is compared exactly.
    if (c.after == 0) {
        EXPECT_EQ(pc->BallHorizontalRoll(), 0.0f) << "exactly 0";
    }
    // Follows the value down to its end: 2 goes 1.2, 0.4, 0, 0. A starting roll of 0 meets both
    // conditions and is thereby held at 0.
    for (int frame = 0; frame < 3; ++frame) {
        world.Frames(1);
        if (c.roll >= 0) {
            EXPECT_GE(pc->BallHorizontalRoll(), 0.0f) << "no change of sign";
        }
        if (c.roll <= 0) {
            EXPECT_LE(pc->BallHorizontalRoll(), 0.0f) << "no change of sign";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Ball, SidewaysDecay,
                         ::testing::Values(DecayCase{0.5f, 48, 0}, DecayCase{-0.5f, 48, 0}, DecayCase{2.0f, 48, 1.2f},
                                           DecayCase{-2.0f, 48, -1.2f}, DecayCase{0.8f, 48, 0},
                                           DecayCase{0, 48, 0}));

TEST_F(BallController, AtCruisingFiveTheDistanceGrowsFiveHundredthsAFrame) {
    Make({{"ballRollSpeedValue", 5}, {"ballRollSpeed", 5}});
    world.Frames(1);
    EXPECT_NEAR(pc->Distance(), 0.05f, 1e-6f);
    world.Frames(59);
    EXPECT_NEAR(pc->Distance(), 3.0f, 1e-4f) << "3 per second at 60 frames a second";
}

TEST_F(BallController, TheMeshSpinsAboutWorldXAndSidewaysPerFrame) {
    Make({{"ballRollSpeedValue", 5}, {"ballRollSpeed", 5}, {"ballHorizontalRollMult", 0}});
    const glm::quat markerRot = marker->Rotation();
    glm::quat before = mesh->Rotation();
    world.Frames(1);
    glm::quat turn = scenes::TurnBetween(before, mesh->Rotation());
    // The spin is 100 degrees per second for each unit of roll speed, so speed 5 gives 500/60,
    // about 8.33 degrees in a frame.
    EXPECT_NEAR(scenes::TurnAbout(turn, {1, 0, 0}), 5 * 100 * kDt, 1e-3f);
    EXPECT_NEAR(turn.y, 0, 1e-6f);
    EXPECT_EQ(marker->Rotation(), markerRot) << "only child 1 spins";

    // Sideways: the roll over -100 degrees about world Y, per frame, not per second.
    pc->RollSpeed(0);
    ASSERT_FLOAT_EQ(pc->RollSpeed(), 0);
    // Stays at 50 because the decay was loaded as 0; 50 / -100 gives the -0.5 degrees expected
    // below.
    pc->BallHorizontalRoll(50);
    before = mesh->Rotation();
    world.Frames(1);
    turn = scenes::TurnBetween(before, mesh->Rotation());
    // The roll speed recovered a little in that frame, after the turn.
    EXPECT_NEAR(scenes::TurnAbout(turn, {0, 1, 0}), -0.5f, 1e-3f);
}
}  // namespace
