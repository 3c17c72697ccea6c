// The pilot on the shipped levels: its finger reads as a player's drag, a
// plan played on a copy of the game ends as it does for real, and it wins a
// late level with stars.
#include <gtest/gtest.h>

#include "game/Pilot.h"
#include "gameplay/RealScene.h"
#include "platform/app/FrameLoop.h"

namespace {

class PilotTest : public RealScene {
protected:
    void Step(Steering& finger, float rate) {
        finger.Apply(rate);
        loop.Step(S(), Pilot::kFrame);
    }
    FrameLoop loop;
};

TEST_F(PilotTest, TheFingerSteersAtItsRateAndHoldsStillAtZero) {
    Start("Earth", 1);
    Steering finger;
    Step(finger, 12);  // down
    Step(finger, 12);
    EXPECT_FLOAT_EQ(Control()->TouchX(), 12);
    // A resting finger would keep steering at 12; the pilot's reads as 0.
    Step(finger, 0);
    EXPECT_FLOAT_EQ(Control()->TouchX(), 0);
    // Past the edge of the screen it lifts and comes down on the far side.
    for (int i = 0; i < 60; ++i) Step(finger, -20);
    EXPECT_LE(Control()->TouchX(), 0);
    EXPECT_GE(Control()->TouchX(), -20);
}

TEST_F(PilotTest, APlanOnACopyEndsAsItDoesForReal) {
    Start("Desert", 4);
    uint64_t rng = 5;
    const Pilot::Plan plan = Pilot::RandomPlan(rng, 20);
    Steering finger;
    const RunOutcome copy = Pilot::TryAll(S(), loop, finger, {plan}, 1).front();
    const RunOutcome real = Pilot::Play(S(), loop, finger, plan);
    EXPECT_EQ(copy.ended, real.ended);
    EXPECT_EQ(copy.won, real.won);
    EXPECT_FLOAT_EQ(copy.time, real.time);
    EXPECT_FLOAT_EQ(copy.distance, real.distance);
    EXPECT_EQ(copy.coins, real.coins);
}

TEST_F(PilotTest, WinsALateLevelWithStarsTheSameWayForTheSameSeed) {
    Start("Egypt", 8);
    Steering finger;
    RunOutcome expected;
    const Pilot::Plan plan = Pilot::Search(S(), loop, finger, 3, 2, &expected);
    const Pilot::Plan again = Pilot::Search(S(), loop, finger, 3, 2);
    EXPECT_EQ(plan, again);
    const RunOutcome real = Pilot::Play(S(), loop, finger, plan);
    EXPECT_TRUE(real.won);
    EXPECT_GE(real.stars, 2);
    EXPECT_EQ(real.stars, expected.stars);
}

}  // namespace
