// The field of view for the screen's shape: the narrower, the wider.
#include <gtest/gtest.h>

#include <cmath>
#include <iomanip>

#include "game/GameTestKit.h"
#include "gameplay/AspectRatio.h"
#include "platform/render/Camera.h"

namespace {
// One row pairs a width-to-height ratio with the exact angle FieldOfViewFor must return. The first
// suite checks that function alone; the second loads a scene and checks that an AspectRatio
// component hands the same angles to the main camera.
struct FovCase {
    float aspect;
    float fov;
    // Nine digits tell apart the bounds and the floats just below them.
    friend void PrintTo(const FovCase& c, std::ostream* os) { *os << "aspect " << std::setprecision(9) << c.aspect; }
};

class FieldOfView : public ::testing::TestWithParam<FovCase> {};

TEST_P(FieldOfView, ByAspectWithInclusiveBounds) {
    EXPECT_EQ(AspectRatio::FieldOfViewFor(GetParam().aspect), GetParam().fov) << GetParam().aspect;
}

// The first three rows are phone shapes: 1080 by 1920 is 0.5625, just over 0.56, so 60; 1080 by
// 2160 is 0.5, so 65; 1080 by 2520 is about 0.43, under 0.45, so 70.
INSTANTIATE_TEST_SUITE_P(
    Screen, FieldOfView,
    ::testing::Values(FovCase{1080.0f / 1920.0f, 60}, FovCase{1080.0f / 2160.0f, 65}, FovCase{1080.0f / 2520.0f, 70},
                      // Both bounds belong to the wider screen's side, compared as floats.
                      FovCase{0.56f, 60}, FovCase{std::nextafter(0.56f, 0.0f), 65}, FovCase{0.45f, 65},
                      FovCase{std::nextafter(0.45f, 0.0f), 70}, FovCase{1.7f, 60}, FovCase{0.1f, 70}));

struct ScreenCase {
    int width, height;
    float fov;
    friend void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.width << "x" << c.height; }
};

class FieldOfViewOnCreate : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(FieldOfViewOnCreate, SetsTheMainCameraOnceWhenCreated) {
    GameWorld world;
    // The size must be set before Load, since the angle is picked while the scene is created and
    // no frame runs before the first check. The camera's own 40 is none of the expected angles, so
    // a pass proves it was overwritten.
    Screen::SetWhole(GetParam().width, GetParam().height);
    world.Load({{"objects",
                 nlohmann::json::array({{{"name", "Main Camera"},
                                         {"components", nlohmann::json::array({{{"type", "Camera"},
                                                                                {"main", true},
                                                                                {"fieldOfView", 40}}})}},
                                        {{"name", "Aspect"},
                                         {"components", nlohmann::json::array({{{"type", "AspectRatio"}}})}}})}});
    Camera* cam = Camera::Main();
    ASSERT_NE(cam, nullptr);
    EXPECT_EQ(cam->FieldOfView(), GetParam().fov);
    // A later change of screen does not revisit it.
    Screen::SetWhole(1080, 1080);
    world.Frames(2);
    // A square screen has ratio 1, which would give 60, so the 65 and 70 rows show that the old
    // angle was kept.
    EXPECT_EQ(cam->FieldOfView(), GetParam().fov);
}

INSTANTIATE_TEST_SUITE_P(Screen, FieldOfViewOnCreate,
                         ::testing::Values(ScreenCase{1080, 1920, 60}, ScreenCase{1080, 2160, 65},
                                           ScreenCase{1080, 2520, 70}));
}  // namespace
