// World labels (the worths over the coins) as the player sees them: drawn on
// a real GLES context (SDL's offscreen driver), then the pixels read back. Of
// two labels that cover each other on screen only the nearer is drawn, so a
// line of coins seen along the line never shows its worths piled up.
// Skipped where no context exists.
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "game/GameTestKit.h"
#include "game/OffscreenGl.h"
#include "platform/app/SceneRenderer.h"
#include "platform/render/Renderer.h"
#include "platform/screen/Screen.h"

namespace {
using nlohmann::json;

constexpr int kSize = 128;

// A camera at the origin looking down +Z, a red label 5 ahead and a green one
// `farSide` to the side and 8 ahead, a little higher.
json Labels(float farSide) {
    auto label = [](const char* name, json at, const char* colour) {
        return json{{"name", name},
                    {"position", at},
                    {"components", json::array({{{"type", "TextLabel"},
                                                 {"text", "100"},
                                                 {"worldHeight", 0.6},
                                                 {"color", colour}}})}};
    };
    json objects = json::array();
    objects.push_back({{"name", "Camera"},
                       {"components", json::array({{{"type", "Camera"},
                                                    {"fieldOfView", 30},
                                                    {"skyTop", "#202020"},
                                                    {"skyBottom", "#202020"},
                                                    {"main", true}}})}});
    objects.push_back(label("Near", {0, 0, 5}, "#FF0000"));
    objects.push_back(label("Far", {farSide, 0.1, 8}, "#00FF00"));
    return {{"objects", objects}};
}

class WorldLabelPixelTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { gl_.Open(kSize); }
    static void TearDownTestSuite() { gl_.Close(); }
    void SetUp() override {
        if (!gl_.Ready()) GTEST_SKIP() << "no GLES 3.0 context: " << gl_.Error();
        ResourceLoaders::Register(GT_CONTENT_DIR, false);  // the font, read for real
        Assets::ClearCache();
        Screen::SetWhole(kSize, kSize);
    }
    void TearDown() override { ResourceLoaders::Register(GT_CONTENT_DIR, true); }

    // Pixels of the near (red) and the far (green) label in a picture of the scene.
    std::pair<int, int> Count(float farSide) {
        GameWorld world;
        world.Load(Labels(farSide));
        world.Frames(1);
        SceneRenderer sceneRenderer(gl_.Gl());
        sceneRenderer.Draw(world.GetScene(), kSize, kSize);
        std::vector<uint8_t> rgba;
        int w = 0, h = 0;
        EXPECT_TRUE(gl_.Gl().ReadPixels(rgba, &w, &h));
        int red = 0, green = 0;
        for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
            red += rgba[i] > 150 && rgba[i + 1] < 80 && rgba[i + 2] < 80;
            green += rgba[i + 1] > 150 && rgba[i] < 80 && rgba[i + 2] < 80;
        }
        return {red, green};
    }

    static OffscreenGl gl_;
};
OffscreenGl WorldLabelPixelTest::gl_;

TEST_F(WorldLabelPixelTest, OfTwoLabelsThatCoverEachOtherOnlyTheNearerIsDrawn) {
    const auto [red, green] = Count(0.0f);
    EXPECT_GT(red, 20) << "the near label is drawn";
    EXPECT_EQ(green, 0) << "the far label, behind the near one on screen, is not";
}

TEST_F(WorldLabelPixelTest, LabelsApartOnScreenAreBothDrawn) {
    const auto [red, green] = Count(1.5f);
    EXPECT_GT(red, 20);
    EXPECT_GT(green, 10) << "a label clear of the nearer one stays";
}
}  // namespace
