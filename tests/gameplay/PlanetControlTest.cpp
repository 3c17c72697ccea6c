// The planet turning under the ball: forward turn, steering from drags, the
// decay of the steering without a finger, and the bounce after a hit.
// Turns are read from the planet's rotation before and after one frame.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/GameManager.h"
#include "game/GameTestKit.h"
#include "gameplay/PlanetControl.h"
#include "gameplay/PlayerController.h"
#include "gameplay/SmallScenes.h"

namespace {
using nlohmann::json;
// Length of one frame in seconds. The expected turns below are built from it, so they hold as long
// as world.Frames(1) advances the game by this much.
constexpr float kDt = 1.0f / 60.0f;
const glm::vec3 kX{1, 0, 0};
const glm::vec3 kY{0, 1, 0};

class PlanetTurning : public ::testing::Test {
protected:
    // planetSpeed 10 throughout; the rest per test. Sideways roll of the
    // ball does not decay here, so what steering adds to it stays visible.
    void Make(const json& control, bool playing = true) {
        scenes::BallOptions ball;
        ball.physics = false;
        ball.actions = false;
        ball.controller = {{"ballHorizontalRollMult", 0}};
        world.Load({{"objects", json::array({scenes::RunManagerOnly(), scenes::Ball(ball),
                                             scenes::Planet("Planet", {0, -5.5f, 0}, control, -0.003f, true,
                                                            json::array(), false)})}});
        // The steering's own reference screen: a drag of n pixels in a frame of 1/60 s reads as n.
        Screen::SetWhole(1080, 1920);
        world.Frames(1);  // starts everything; nothing plays yet
        gm = GameManager::Instance();
        planet = world.GetScene().FindWithTag("Planet")->GetComponent<PlanetControl>();
        pc = world.GetScene().Find("Player")->GetComponent<PlayerController>();
        ASSERT_TRUE(gm && planet && pc);
        gm->IsPlaying(playing);
    }
    // One frame; the planet's world-side turn in that frame.
    glm::quat Frame() {
        const glm::quat before = planet->GetTransform().Rotation();
        world.Frames(1);
        return scenes::TurnBetween(before, planet->GetTransform().Rotation());
    }
    float YawOfFrame() { return scenes::TurnAbout(Frame(), kY); }
    float PitchOfFrame() { return scenes::TurnAbout(Frame(), kX); }

    // Input is static and outlives the fixture. A finger left down here would carry over into the
    // next test and hold off the steering decay there.
    void TearDown() override { Input::Reset(); }

    GameWorld world;
    GameManager* gm = nullptr;
    PlanetControl* planet = nullptr;
    PlayerController* pc = nullptr;
};

// ---- steering input without a finger ------------------------------------

struct DecayCase {
    // Rate per second. One frame multiplies touchX by 1 - kDt x rate, but by no less than 0: a
    // rate of 6 leaves 1 - 6/60 = 0.9, while 600 would give -9 and leaves 0.
    float touchXDecrease;
    float factor;  // what is left of touchX after one frame
    friend void PrintTo(const DecayCase& c, std::ostream* os) { *os << "touchXDecrease " << c.touchXDecrease; }
};

class SteeringDecay : public PlanetTurning, public ::testing::WithParamInterface<DecayCase> {};

TEST_P(SteeringDecay, ShrinksByOneMinusFactorEachFrameAndSteersWithTheNewValue) {
    const DecayCase& c = GetParam();
    // Only the steering turn about Y: no forward turn.
    Make({{"xMulitplier", 0}, {"yMultiplier", 0.5}, {"touchXDecrease", c.touchXDecrease}});
    // Set directly, with no finger down, so the decay runs from the first frame. At factor 0.9 the
    // value goes 16, 14.4, 12.96, 11.664.
    planet->TouchX(16);
    float expected = 16;
    for (int frame = 0; frame < 3; ++frame) {
        // The frame has to run before expected is reduced, because the decay happens inside it and
        // the turn already uses the reduced value: with 14.4 the yaw is 0.5 x 10 / 60 x 15.4,
        // about 1.283 degrees.
        const float yaw = YawOfFrame();
        expected *= c.factor;
        EXPECT_NEAR(planet->TouchX(), expected, 1e-4f) << "frame " << frame;
        // Steady part plus the steering part, both yMultiplier x planetSpeed per second.
        EXPECT_NEAR(yaw, 0.5f * kDt * 10 * (1 + expected), 1e-4f) << "frame " << frame;
    }
    EXPECT_GE(planet->TouchX(), 0.0f) << "decay never overshoots past 0";
}

INSTANTIATE_TEST_SUITE_P(Planet, SteeringDecay,
                         ::testing::Values(DecayCase{6, 0.9f}, DecayCase{30, 0.5f},
                                           // dt x rate of 1 or more: gone in one frame, never reversed.
                                           DecayCase{60, 0.0f}, DecayCase{600, 0.0f}, DecayCase{0, 1.0f}));

// ---- drags ---------------------------------------------------------------

struct DragCase {
    // Sideways travel of the finger in one frame. Up to 20 either way it becomes touchX unchanged;
    // beyond that it is cut to 20 with its sign kept, so -35 gives -20.
    float dx;
    float touchX;
    friend void PrintTo(const DragCase& c, std::ostream* os) { *os << c.dx << " -> " << c.touchX; }
};

class SteeringDrag : public PlanetTurning, public ::testing::WithParamInterface<DragCase> {};

TEST_P(SteeringDrag, MovedTouchSetsTouchXLimitedToTwenty) {
    const DragCase& c = GetParam();
    Make({{"xMulitplier", 0}, {"yMultiplier", 0.5}});
    // The finger needs a frame of its own in the began phase, or the move would not be reported as
    // a moved touch in the measured frame.
    Input::FingerDown(0, {270, 480});
    world.Frames(1);  // began
    // Read after the began frame, so the difference below holds what the moved frame added and
    // nothing earlier.
    const float rollBefore = pc->BallHorizontalRoll();
    Input::FingerMove(0, {270 + c.dx, 480});
    // The drag steers in the same frame that reports it. For dx 35 the yaw is 0.5 x 10 / 60 x 21 =
    // 1.75 degrees; for -35 the factor is -19 and the planet turns the other way.
    const float yaw = YawOfFrame();
    EXPECT_FLOAT_EQ(planet->TouchX(), c.touchX);
    EXPECT_NEAR(yaw, 0.5f * kDt * 10 * (1 + c.touchX), 1e-4f);
    // touchX goes into the roll whole, once per frame and not scaled by the frame time.
    EXPECT_FLOAT_EQ(pc->BallHorizontalRoll() - rollBefore, c.touchX);
}

INSTANTIATE_TEST_SUITE_P(Planet, SteeringDrag,
                         ::testing::Values(DragCase{35, 20}, DragCase{-35, -20}, DragCase{20, 20}, DragCase{-20, -20},
                                           DragCase{12, 12}, DragCase{-7, -7}, DragCase{400, 20}));

TEST_F(PlanetTurning, ARestingFingerKeepsSteeringAndFeedsTheBallRoll) {
    // The decay rate is set above 0 on purpose: if it ran under a resting finger, one frame would
    // take 12 down to 12 x (1 - 8/60) = 10.4.
    Make({{"xMulitplier", 0}, {"yMultiplier", 0.5}, {"touchXDecrease", 8}});
    Input::FingerDown(0, {270, 480});
    world.Frames(1);
    Input::FingerMove(0, {282, 480});
    world.Frames(1);
    ASSERT_FLOAT_EQ(planet->TouchX(), 12);
    float roll = pc->BallHorizontalRoll();
    for (int frame = 0; frame < 5; ++frame) {
        const float yaw = YawOfFrame();  // the finger stays put: stationary
        ASSERT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
        EXPECT_FLOAT_EQ(planet->TouchX(), 12) << "no decay while a finger is down";
        EXPECT_NEAR(yaw, 0.5f * kDt * 10 * 13, 1e-4f);
        // Holding still adds the full 12 again in each frame, so the roll grows by 60 over the
        // five frames.
        EXPECT_FLOAT_EQ(pc->BallHorizontalRoll(), roll + 12);
        roll = pc->BallHorizontalRoll();
    }
}

// A touch in any phase but moved leaves touchX alone, even when the finger
// travelled, and still adds it to the ball's sideways roll.
enum class Phase { Began, Stationary, Ended, Canceled };
void PrintTo(Phase p, std::ostream* os) {
    // Indexed by the value of Phase, so the order must match the enum. The want array in the test
    // below depends on the same order.
    static const char* const names[] = {"Began", "Stationary", "Ended", "Canceled"};
    *os << names[static_cast<int>(p)];
}

class SteeringOtherPhases : public PlanetTurning, public ::testing::WithParamInterface<Phase> {};

TEST_P(SteeringOtherPhases, KeepTouchXButAddIt) {
    Make({{"xMulitplier", 0}, {"yMultiplier", 0.5}});
    // Set before the finger goes down. From then on a touch is present in each frame, so the value
    // has no chance to decay.
    planet->TouchX(7);
    const Phase p = GetParam();
    // Stationary, Ended and Canceled need a finger that is already down, so they spend one frame
    // in began first. Began must skip this, as its finger may go down only just before the
    // measured frame.
    if (p != Phase::Began) {
        Input::FingerDown(0, {270, 480});
        world.Frames(1);  // began: adds 7 too
    }
    if (p == Phase::Began) Input::FingerDown(0, {270, 480});
    // Move and release fall between the same two frames, so the touch is reported with its final
    // phase and never as moved. If the 30 travelled were taken as a drag, touchX would become 20
    // instead of staying 7.
    if (p == Phase::Ended || p == Phase::Canceled) {
        Input::FingerMove(0, {300, 480});
        Input::FingerUp(0, {300, 480}, p == Phase::Canceled);
    }
    const float roll = pc->BallHorizontalRoll();
    const float yaw = YawOfFrame();
    const TouchPhase want[] = {TouchPhase::Began, TouchPhase::Stationary, TouchPhase::Ended, TouchPhase::Canceled};
    // A lifted or canceled finger is still listed as a touch in the frame that reports its end,
    // which is why it can add to the roll once more.
    ASSERT_EQ(Input::TouchCount(), 1);
    ASSERT_EQ(Input::GetTouch(0).phase, want[static_cast<int>(p)]);
    EXPECT_FLOAT_EQ(planet->TouchX(), 7);
    EXPECT_FLOAT_EQ(pc->BallHorizontalRoll(), roll + 7);
    EXPECT_NEAR(yaw, 0.5f * kDt * 10 * 8, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Planet, SteeringOtherPhases,
                         ::testing::Values(Phase::Began, Phase::Stationary, Phase::Ended, Phase::Canceled));

TEST_F(PlanetTurning, NotPlayingNeitherTurnsNorDecaysNorFollowsDrags) {
    // Both multipliers are nonzero, so a planet that ignored the playing flag would turn and fail
    // the last check.
    Make({{"xMulitplier", 3}, {"yMultiplier", 0.5}}, false);
    planet->TouchX(10);
    const glm::quat start = planet->GetTransform().Rotation();
    world.Frames(3);
    EXPECT_FLOAT_EQ(planet->TouchX(), 10);
    Input::FingerDown(0, {270, 480});
    world.Frames(1);
    // A drag of -30 would set touchX to -20 if it were followed, far from the 10 that must remain.
    Input::FingerMove(0, {240, 480});
    world.Frames(1);
    EXPECT_FLOAT_EQ(planet->TouchX(), 10);
    EXPECT_FLOAT_EQ(pc->BallHorizontalRoll(), 0);
    const glm::quat now = planet->GetTransform().Rotation();
    // q and -q describe the same rotation, so the sign of the dot product is dropped; a magnitude
    // of 1 means no turn.
    EXPECT_FLOAT_EQ(std::abs(glm::dot(start, now)), 1.0f) << "the planet did not turn";
}

TEST_F(PlanetTurning, SteadyYawWithoutInput) {
    Make({{"xMulitplier", 0}, {"yMultiplier", 0.5}});
    const glm::quat start = planet->GetTransform().Rotation();
    // With touchX at 0 the steering part vanishes and the steady part remains, 5/60 of a degree
    // per frame. The total is checked afterwards because small errors within the per-frame
    // tolerance could add up unseen.
    for (int frame = 0; frame < 60; ++frame) EXPECT_NEAR(YawOfFrame(), 0.5f * 10 * kDt, 1e-4f);
    // yMultiplier x planetSpeed degrees per second.
    EXPECT_NEAR(scenes::TurnAbout(scenes::TurnBetween(start, planet->GetTransform().Rotation()), kY), 5.0f, 1e-3f);
}

TEST_F(PlanetTurning, ForwardTurnIsAboutWorldXAtMultiplierTimesSpeed) {
    Make({{"xMulitplier", 3}, {"yMultiplier", 0}});
    // Tilt the planet first: the turn is about the world axis, not the planet's own.
    planet->GetTransform().SetRotation(Transform::Euler({0, 40, 0}));
    // The turn is 3 x 10 / 60 = 0.5 degrees. About the planet's own X axis, tilted by 40 degrees,
    // it would have a z part of roughly 0.003, well above the tolerance used below.
    const glm::quat turn = Frame();
    EXPECT_NEAR(scenes::TurnAbout(turn, kX), 3 * kDt * 10, 1e-4f);
    EXPECT_NEAR(turn.y, 0, 1e-6f);
    EXPECT_NEAR(turn.z, 0, 1e-6f);
}

// ---- the bounce ----------------------------------------------------------

// What the ball's contact does on an obstacle hit.
void Hit(PlanetControl& p, glm::vec3 dir) {
    // The setter limits the stored power to 1. The sign of dir.y then decides the course: above 0
    // the power climbs to 1 and bouncing ends, at 0 or below it is driven to -1 and under, and
    // bouncing stays on.
    p.BouncePowerPos(p.BouncePowerValue());
    p.Bouncing(true);
    p.BounceDir(dir);
}

struct RecoveryCase {
    float bouncePowerValue;
    // Added to the power per second while the bounce direction points up, despite the name.
    float bounceDecrease;
    friend void PrintTo(const RecoveryCase& c, std::ostream* os) {
        *os << "power " << c.bouncePowerValue << ", decrease " << c.bounceDecrease;
    }
};

class BounceRecovery : public PlanetTurning, public ::testing::WithParamInterface<RecoveryCase> {};

TEST_P(BounceRecovery, ClimbsFromTheHitValueAndIsHeldAtOne) {
    const RecoveryCase& c = GetParam();
    Make({{"xMulitplier", 3}, {"yMultiplier", 0}, {"bouncePowerValue", c.bouncePowerValue},
          {"bounceDecrease", c.bounceDecrease}});
    // Direction y is positive, so the power rises by d each frame. With 0.2 and 6, d is 0.1 and 1
    // is reached in about 8 frames; with -1.5 and 2.5 it takes about 60, and the planet turns
    // backwards while the power is below 0.
    Hit(*planet, {0, 2, 1});
    ASSERT_FLOAT_EQ(planet->BouncePowerPos(), c.bouncePowerValue);
    const float d = kDt * c.bounceDecrease;
    float power = c.bouncePowerValue;
    int frames = 0;
    while (planet->Bouncing()) {
        ASSERT_LT(++frames, 1000) << "never recovered";
        // Each frame turns with the value before that frame's recovery.
        EXPECT_NEAR(PitchOfFrame(), 3 * kDt * 10 * power, 1e-4f);
        const float now = planet->BouncePowerPos();
        // The last step is cut short by the limit at 1 and may be smaller than d, so the step size
        // is checked just for the frames before it.
        if (now != 1.0f) {
            EXPECT_NEAR(now - power, d, 1e-5f);
            EXPECT_TRUE(planet->Bouncing());
        }
        power = now;
    }
    EXPECT_EQ(planet->BouncePowerPos(), 1.0f) << "held at exactly 1";
    // Adding d repeatedly rounds each time, so the sum can end a hair below 1 and need one more
    // frame.
    EXPECT_NEAR(frames, std::ceil((1 - c.bouncePowerValue) / d), 1.0f);
    EXPECT_NEAR(PitchOfFrame(), 3 * kDt * 10, 1e-4f) << "back to normal rolling";
    EXPECT_FALSE(planet->Bouncing());
}

INSTANTIATE_TEST_SUITE_P(Planet, BounceRecovery,
                         ::testing::Values(RecoveryCase{-1.5f, 2.5f}, RecoveryCase{0.2f, 6}, RecoveryCase{-0.5f, 30}));

TEST_F(PlanetTurning, RecoveryRunsWhileNotPlayingToo) {
    // Power 0.5 gains 6/60 = 0.1 per frame. After the first frame about five more are needed, so
    // the ten that follow leave room to spare.
    Make({{"xMulitplier", 3}, {"bouncePowerValue", 0.5}, {"bounceDecrease", 6}}, false);
    Hit(*planet, {0, 1, 0});
    world.Frames(1);
    EXPECT_NEAR(planet->BouncePowerPos(), 0.6f, 1e-5f);
    world.Frames(10);
    EXPECT_EQ(planet->BouncePowerPos(), 1.0f);
    EXPECT_FALSE(planet->Bouncing());
}

// Towards something below the ball, though, a stopped run leaves the bounce
// as it is: falling on without play would come back as one huge jump when
// play resumes (a second chance after long on the panel).
TEST_F(PlanetTurning, ADownwardBounceWaitsWhileNotPlaying) {
    Make({{"xMulitplier", 3}, {"bouncePowerValue", 0.5}, {"bounceDecrease", 6}}, false);
    Hit(*planet, {0, -1, 0});
    world.Frames(20 * 60);
    EXPECT_FLOAT_EQ(planet->BouncePowerPos(), 0.5f);
    EXPECT_TRUE(planet->Bouncing());
    planet->ClearBounce();
    EXPECT_FALSE(planet->Bouncing());
    EXPECT_FLOAT_EQ(planet->BouncePowerPos(), 1.0f);
}

class HitAtOneOrMore : public PlanetTurning, public ::testing::WithParamInterface<float> {};

TEST_P(HitAtOneOrMore, InstallsOneAndClearsWithoutAVisibleBounce) {
    Make({{"xMulitplier", 3}, {"yMultiplier", 0}, {"bouncePowerValue", GetParam()}});
    Hit(*planet, {0, 1, 0});
    // Read before a frame has run: the limit is applied when the value is written, not by the
    // recovery.
    EXPECT_EQ(planet->BouncePowerPos(), 1.0f);
    EXPECT_NEAR(PitchOfFrame(), 3 * kDt * 10, 1e-4f);
    // One frame is enough to end the bounce, since the power already stands at 1.
    EXPECT_FALSE(planet->Bouncing());
    EXPECT_EQ(planet->BouncePowerPos(), 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Planet, HitAtOneOrMore, ::testing::Values(1.0f, 1.01f, 2.5f));

class DownwardBounce : public PlanetTurning, public ::testing::WithParamInterface<float> {};

// Below the ball the bounce never recovers: the rotate step flips the stored
// value and the recovery pushes it back to -1 or below, so the planet turns
// -min(v,1), then max(min(v,1)+d, 1), then normally, with bouncing stuck on.
TEST_P(DownwardBounce, FlipsFirstThenTurnsNormallyWithBouncingStuck) {
    const float v = GetParam();
    Make({{"xMulitplier", 3}, {"yMultiplier", 0}, {"bouncePowerValue", v}, {"bounceDecrease", 6}});
    const float d = kDt * 6;
    Hit(*planet, {0.3f, -2, 1});
    // The flip comes before the turn. For v = 0.95 the first turn uses -0.95, the recovery then
    // stores -0.95 - 0.1 = -1.05, and the next flip makes that 1.05, which is the value of second.
    const float first = -std::min(v, 1.0f);
    const float second = std::max(std::min(v, 1.0f) + d, 1.0f);
    EXPECT_NEAR(PitchOfFrame(), 3 * kDt * 10 * first, 1e-4f);
    EXPECT_NEAR(PitchOfFrame(), 3 * kDt * 10 * second, 1e-4f);
    for (int frame = 0; frame < 5; ++frame) {
        EXPECT_NEAR(PitchOfFrame(), 3 * kDt * 10, 1e-4f) << "frame " << frame + 3;
        EXPECT_TRUE(planet->Bouncing());
        // From here each frame repeats itself: -1 is flipped to 1 for the turn, then 1 - 0.1 = 0.9
        // is not below -1 and the limit stores -1 again.
        EXPECT_LE(planet->BouncePowerPos(), -1.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(Planet, DownwardBounce, ::testing::Values(0.4f, -1.5f, 0.95f, 1.0f, 3.0f));

TEST_F(PlanetTurning, LevelBounceDirectionIsNotFlippedAndRecoversDownwards) {
    Make({{"xMulitplier", 3}, {"yMultiplier", 0}, {"bouncePowerValue", 0.4}, {"bounceDecrease", 6}});
    const float d = kDt * 6;
    Hit(*planet, {1, 0, 1});
    EXPECT_NEAR(PitchOfFrame(), 3 * kDt * 10 * 0.4f, 1e-4f) << "y = 0 is not negative: no flip";
    EXPECT_EQ(planet->BouncePowerPos(), -1.0f) << "0.4 - d is not below -1: the limit -1";
    EXPECT_NEAR(PitchOfFrame(), 3 * kDt * 10 * -1.0f, 1e-4f);
    EXPECT_NEAR(planet->BouncePowerPos(), -1.0f - d, 1e-5f);
    EXPECT_TRUE(planet->Bouncing());
}
// ---- the same gesture on every screen ------------------------------------

// One gesture, described in time and in fractions of the screen: down at a
// third of the width, a drag of a third of the width to the right in 0.5 s,
// a rest of 0.5 s, a lift, and a second of letting go. Played at several frame
// rates and densities it must turn the planet alike.
struct ScreenCase {
    const char* name;
    int width, height;  // portrait pixels
    float hz;
    friend void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.name << " at " << c.hz << " Hz"; }
};

class SameGestureEverywhere : public PlanetTurning, public ::testing::WithParamInterface<ScreenCase> {
protected:
    // The planet's steering yaw over the whole gesture (the steady yaw is 0 here).
    float PlayGesture(const ScreenCase& c) {
        Make({{"xMulitplier", 0}, {"yMultiplier", 0.5}, {"touchXDecrease", 8}});
        Screen::SetWhole(c.width, c.height);
        const float dt = 1.0f / c.hz;
        const int dragFrames = static_cast<int>(std::lround(0.5 * c.hz));
        const glm::vec2 start{c.width / 3.0f, c.height * 0.4f};
        float yaw = 0;
        auto frame = [&] {
            const glm::quat before = planet->GetTransform().Rotation();
            world.Frame(dt);
            yaw += scenes::TurnAbout(scenes::TurnBetween(before, planet->GetTransform().Rotation()), kY);
        };
        Input::FingerDown(0, start);
        frame();
        for (int k = 1; k <= dragFrames; ++k) {
            Input::FingerMove(0, start + glm::vec2(c.width / 3.0f * static_cast<float>(k) / dragFrames, 0));
            frame();
        }
        for (int k = 0; k < dragFrames; ++k) frame();  // resting
        Input::FingerUp(0, start + glm::vec2(c.width / 3.0f, 0));
        for (int k = 0; k < 2 * dragFrames; ++k) frame();
        return yaw;
    }
};

TEST_P(SameGestureEverywhere, TurnsAsOnTheReferenceScreenWithinOnePercent) {
    const float reference = PlayGesture({"1080 x 1920", 1080, 1920, 60});
    // A third of 1080 in 30 frames: 12 a frame, well inside the limit.
    ASSERT_NEAR(planet->TouchX(), 0, 0.01f);
    ASSERT_GT(reference, 0.5f * 10 * 12 * 1.0f * 0.99f) << "a second of steering at 12 at least";
    const ScreenCase& c = GetParam();
    Input::Reset();
    const float yaw = PlayGesture(c);
    EXPECT_NEAR(yaw / reference, 1.0f, 0.01f) << "yaw " << yaw << " against " << reference;
}

INSTANTIATE_TEST_SUITE_P(Planet, SameGestureEverywhere,
                         ::testing::Values(ScreenCase{"1x phone", 390, 844, 60}, ScreenCase{"2x phone", 780, 1688, 60},
                                           ScreenCase{"3x phone", 1170, 2532, 60}, ScreenCase{"3x phone", 1170, 2532, 30},
                                           ScreenCase{"3x phone", 1170, 2532, 120}, ScreenCase{"3x phone", 1170, 2532, 144},
                                           ScreenCase{"1x phone", 390, 844, 144}, ScreenCase{"2x phone", 780, 1688, 30}));

TEST_F(PlanetTurning, LimitAppliesInReferenceUnits) {
    // 30 pixels in one frame on a 3x phone of 1170 is 27.7 reference pixels: held at 20.
    Make({{"xMulitplier", 0}, {"yMultiplier", 0.5}});
    Screen::SetWhole(1170, 2532);
    Input::FingerDown(0, {300, 900});
    world.Frames(1);
    Input::FingerMove(0, {330, 900});
    world.Frames(1);
    EXPECT_FLOAT_EQ(planet->TouchX(), 20);
    // 10 pixels there in a frame of 1/120 s: twice 10 x 1080 / 1170 per 1/60 s.
    Input::FingerMove(0, {340, 900});
    world.Frame(1.0f / 120.0f);
    EXPECT_NEAR(planet->TouchX(), 10.0f * 1080 / 1170 * 2, 1e-4f);
}
}  // namespace
