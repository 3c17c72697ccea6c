// The gameplay camera gliding after the ball, one physics step at a time.
#include <gtest/gtest.h>

#include "game/GameTestKit.h"
#include "gameplay/CameraFollow.h"
#include "gameplay/SmallScenes.h"

namespace {
using nlohmann::json;
// With the ball turned 90 degrees about y, the -4 along z becomes -4 along x, so for a ball at (1,
// 2, 3) the target is (-3, 8, 3).
const glm::vec3 kOffset{0, 6, -4};

// Make builds a ball and a following camera, Step advances them, and Target works out
// independently where the camera is heading. The ball has no rigid body, so it moves only when a
// test moves it. ball and cam stay null until Make has run, so Target needs Make first.
class CameraGlide : public ::testing::Test {
protected:
    void Make(float smoothSpeed, glm::vec3 camAt = {20, 0, 0}) {
        world.Load({{"objects",
                     json::array({{{"name", "Player"}, {"position", {1, 2, 3}}, {"rotation", {0, 90, 0}}},
                                  {{"name", "Camera"},
                                   {"position", {camAt.x, camAt.y, camAt.z}},
                                   {"components",
                                    json::array({{{"type", "CameraFollow"},
                                                  {"followOffset", {kOffset.x, kOffset.y, kOffset.z}},
                                                  {"smoothSpeed", smoothSpeed},
                                                  {"player", "Player"}}})}}})}});
        ball = &world.GetScene().FindPath("Player")->GetTransform();
        cam = &world.GetScene().FindPath("Camera")->GetTransform();
    }
    void Step() { loop.Step(world.GetScene(), 0.02f); }
    // The offset in the ball's own axes, turned to the world.
    glm::vec3 Target() const { return ball->Position() + ball->Rotation() * kOffset; }

    GameWorld world;
    FrameLoop loop;
    Transform* ball = nullptr;
    Transform* cam = nullptr;
};

// Pairs a configured speed with its effective value, which is limited to 0 to 1: 3.5 acts as 1 and
// -2 as 0.
struct GlideCase {
    float smoothSpeed;
    float used;  // the fraction of the way actually covered per step
    friend void PrintTo(const GlideCase& c, std::ostream* os) { *os << "smoothSpeed " << c.smoothSpeed; }
};

// A separate class adds the parameter, so the plain tests on CameraGlide need none.
class CameraGlideTable : public CameraGlide, public ::testing::WithParamInterface<GlideCase> {};

TEST_P(CameraGlideTable, CoversTheLimitedFractionOfTheWayEachStep) {
    const GlideCase& c = GetParam();
    Make(c.smoothSpeed);
    // The ball's turn matters: the offset is in its axes.
    ASSERT_GT(glm::length(Target() - (ball->Position() + kOffset)), 1.0f);
    for (int step = 0; step < 4; ++step) {
        // The start is read anew each step because the fraction applies to the way still left, not
        // to the original distance. At 0.1 the first step covers about 2.45 of 24.5, the second
        // about 2.21.
        const glm::vec3 before = cam->Position();
        Step();
        const glm::vec3 expected = before + (Target() - before) * c.used;
        EXPECT_LT(glm::length(cam->Position() - expected), 1e-4f) << "step " << step;
    }
}

INSTANTIATE_TEST_SUITE_P(Camera, CameraGlideTable,
                         ::testing::Values(GlideCase{1, 1}, GlideCase{0, 0}, GlideCase{3.5f, 1}, GlideCase{-2, 0},
                                           GlideCase{0.1f, 0.1f}, GlideCase{0.5f, 0.5f}));

TEST_F(CameraGlide, SmoothSpeedOneLandsOnTheTargetEveryStep) {
    Make(1);
    for (int step = 0; step < 3; ++step) {
        // Each move is about 0.56 long, far over the tolerance, so a camera aiming at the ball's
        // previous place would fail.
        ball->SetPosition(ball->Position() + glm::vec3(0.5f, 0, 0.25f));
        Step();
        EXPECT_LT(glm::length(cam->Position() - Target()), 1e-5f);
    }
}

TEST_F(CameraGlide, AtOneTenthTheRemainingWayShrinksToNineTenths) {
    Make(0.1f);
    float remaining = glm::length(Target() - cam->Position());
    for (int step = 0; step < 10; ++step) {
        Step();
        const float now = glm::length(Target() - cam->Position());
        // The ratio of successive distances is checked, so one tolerance suits all ten steps while
        // the distance falls to about 35 percent of its start.
        EXPECT_NEAR(now / remaining, 0.9f, 1e-4f) << "step " << step;
        remaining = now;
    }
}

TEST_F(CameraGlide, StandingStillItStillTurnsToTheBall) {
    Make(0);
    const glm::vec3 at = cam->Position();
    Step();
    EXPECT_EQ(cam->Position(), at);
    // A dot product above 0.99999 allows an error of about a quarter of a degree.
    EXPECT_GT(glm::dot(cam->Forward(), glm::normalize(ball->Position() - at)), 0.99999f);
}

TEST_F(CameraGlide, TheBallsForwardIsUpOnTheScreen) {
    Make(1);
    Step();
    const glm::vec3 view = glm::normalize(ball->Position() - cam->Position());
    EXPECT_GT(glm::dot(cam->Forward(), view), 0.99999f);
    // Up is the ball's forward made square to the view.
    const glm::vec3 f = ball->Forward();
    // The camera looks down at the ball at a slant, so the ball's forward is not at right angles
    // to the view. Taking away its part along the view and normalizing leaves the only up vector
    // that a camera with this view can have.
    const glm::vec3 wantUp = glm::normalize(f - glm::dot(f, view) * view);
    EXPECT_GT(glm::dot(cam->Up(), wantUp), 0.99999f);
}

TEST_F(CameraGlide, NoBallNoMove) {
    // This scene replaces Make, and its CameraFollow names no player. The fixture's ball and cam
    // are still null here, so the camera is looked up directly.
    world.Load({{"objects", json::array({{{"name", "Camera"},
                                          {"position", {4, 5, 6}},
                                          {"components", json::array({{{"type", "CameraFollow"}}})}}})}});
    Transform& c = world.GetScene().FindPath("Camera")->GetTransform();
    Step();
    EXPECT_EQ(c.Position(), glm::vec3(4, 5, 6));
}
}  // namespace
