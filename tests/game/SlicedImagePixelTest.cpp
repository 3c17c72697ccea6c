// Nine-sliced pictures drawn smaller than their texture (every screen below
// the 1080 x 1920 reference): the corners must show the picture's whole
// rounded corner, so a pill keeps round ends and no square ears stick out
// where its edge strips meet the corners. Drawn on a real GLES context and
// read back; skipped where no context exists.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "game/GameTestKit.h"
#include "game/OffscreenGl.h"
#include "platform/app/SceneRenderer.h"
#include "platform/render/Renderer.h"
#include "platform/screen/Screen.h"

namespace {
using nlohmann::json;

constexpr int kSize = 1024;  // canvas scale 1024 / 1920, about a 540-wide phone

json Pill(float w, float h) {
    json camera = {{"name", "Camera"},
                   {"components", json::array({{{"type", "Camera"},
                                                {"skyTop", "#202020"},
                                                {"skyBottom", "#202020"},
                                                {"main", true}}})}};
    json pill = {{"name", "Pill"},
                 {"components", json::array({{{"type", "RectTransform"}, {"sizeDelta", {w, h}}},
                                             {{"type", "Image"},
                                              {"sprite", "textures/ui/panel.png"},
                                              {"color", "#FF0000"},
                                              {"imageType", 1}}})}};
    json canvas = {{"name", "Canvas"}, {"components", json::array({{{"type", "Canvas"}}})}, {"children", {pill}}};
    return {{"objects", {camera, canvas}}};
}

// Signed distance to a rounded box centred at c (negative inside).
float RoundBox(float x, float y, float cx, float cy, float hw, float hh, float r) {
    const float qx = std::fabs(x - cx) - (hw - r), qy = std::fabs(y - cy) - (hh - r);
    return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - r;
}

class SlicedImagePixelTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { gl_.Open(kSize); }
    static void TearDownTestSuite() { gl_.Close(); }
    void SetUp() override {
        if (!gl_.Ready()) GTEST_SKIP() << "no GLES 3.0 context: " << gl_.Error();
    }
    void TearDown() override { ResourceLoaders::Register(GT_CONTENT_DIR, true); }
    static OffscreenGl gl_;
};
OffscreenGl SlicedImagePixelTest::gl_;

TEST_F(SlicedImagePixelTest, APillDrawnSmallKeepsItsRoundedCornersWithoutEars) {
    GameWorld world;
    ResourceLoaders::Register(GT_CONTENT_DIR, false);  // the real panel picture, made into a texture
    Assets::ClearCache();
    Screen::SetWhole(kSize, kSize);
    world.Load(Pill(440, 120));
    world.Frames(1);
    SceneRenderer sceneRenderer(gl_.Gl());
    sceneRenderer.Draw(world.GetScene(), kSize, kSize);
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    ASSERT_TRUE(gl_.Gl().ReadPixels(rgba, &w, &h));
    ASSERT_EQ(w, kSize);
    // The panel picture is a 128-texel rounded box with corners of 36 texels
    // and a 40-texel slice; on this screen a texel of it is 1024/1920 pixels.
    const float k = kSize / 1920.0f;
    const float c = kSize / 2.0f, hw = 220 * k, hh = 60 * k, r = 36 * k;
    int wrong = 0, inside = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float d = RoundBox(x + 0.5f, y + 0.5f, c, c, hw, hh, r);
            const bool red = rgba[(static_cast<size_t>(y) * w + x) * 4] > 128;
            if (d < -1.5f) ++inside;
            if ((d < -1.5f && !red) || (d > 1.5f && red)) ++wrong;
        }
    EXPECT_GT(inside, 2000) << "the pill is drawn";
    EXPECT_EQ(wrong, 0) << "pixels off the rounded shape (square ears or clipped corners)";
}
}  // namespace
