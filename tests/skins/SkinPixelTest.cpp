// Skins as the player sees them: the game ball drawn on a real GLES context
// (SDL's offscreen driver, Mesa) with the real sphere meshes, atlas pages and
// ball material, then the pixels read back. Skipped where no context exists.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "game/GameTestKit.h"
#include "game/OffscreenGl.h"
#include "platform/app/SceneRenderer.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"
#include "platform/render/SceneRendering.h"
#include "skins/SkinManager.h"

namespace {
using nlohmann::json;

constexpr int kSize = 128;
constexpr float kCameraDistance = 3.0f;
constexpr float kFieldOfView = 30.0f;

// The ball at the origin, a camera straight in front of it, a sun over the
// camera's shoulder, and the skin code wired to the ball as in the game.
json BallScene() {
    json objects = json::array();
    objects.push_back({{"name", "Progress"}, {"components", json::array({{{"type", "DataStream"}}})}});
    objects.push_back({{"name", "Skin Database"}, {"components", json::array({{{"type", "SkinDatabase"}}})}});
    objects.push_back(
        {{"name", "Player"},
         {"children", json::array({{{"name", "Ball"},
                                    {"components", json::array({{{"type", "MeshFilter"},
                                                                 {"mesh", "resources/FBX/Full_uv_sphere.gltf"}},
                                                                {{"type", "MeshRenderer"},
                                                                 {"material", "materials/ball.json"}}})}}})}});
    objects.push_back({{"name", "Skin Manager"},
                       {"components", json::array({{{"type", "SkinManager"},
                                                    {"ball", "Player/Ball"},
                                                    {"playerMat", "materials/ball.json"},
                                                    {"playerPreviewMat", "materials/ball_preview.json"},
                                                    {"textureAtlas", json::array({"textures/skins/SkinAtlas_0.png",
                                                                                  "textures/skins/SkinAtlas_1.png"})}}})}});
    objects.push_back({{"name", "Camera"},
                       {"position", {0, 0, -kCameraDistance}},
                       {"components", json::array({{{"type", "Camera"},
                                                    {"fieldOfView", kFieldOfView},
                                                    {"skyTop", "#5AA9F0"},
                                                    {"skyBottom", "#D4EEFF"},
                                                    {"main", true}}})}});
    objects.push_back({{"name", "Sun"},
                       {"rotation", {30, 20, 0}},
                       {"components", json::array({{{"type", "Light"}, {"color", "#FFF6E8"}}})}});
    return {{"objects", objects}};
}

using Image = std::vector<uint8_t>;

class SkinPixelTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { gl_.Open(kSize); }
    static void TearDownTestSuite() { gl_.Close(); }

    void SetUp() override {
        if (!gl_.Ready()) GTEST_SKIP() << "no GLES 3.0 context: " << gl_.Error();
        // The test world decodes no pixels; this test is all about pixels.
        ResourceLoaders::Register(GT_CONTENT_DIR, false);
        Assets::ClearCache();
        Screen::SetWhole(kSize, kSize);
        world.Load(BallScene());
        world.Frames(1);
        manager = SkinManager::Instance();
        ASSERT_NE(manager, nullptr);
        sceneRenderer = std::make_unique<SceneRenderer>(gl_.Gl());
    }
    void TearDown() override {
        sceneRenderer.reset();
        ResourceLoaders::Register(GT_CONTENT_DIR, true);
    }

    Image Render() {
        world.Frames(1);
        sceneRenderer->Draw(world.GetScene(), kSize, kSize);
        Image rgba;
        int w = 0, h = 0;
        EXPECT_TRUE(gl_.Gl().ReadPixels(rgba, &w, &h));
        EXPECT_EQ(w, kSize);
        EXPECT_EQ(h, kSize);
        if (w != kSize || h != kSize) rgba.assign(static_cast<size_t>(kSize) * kSize * 4, 0);
        return rgba;
    }
    Image RenderSkin(int id) {
        Log::Clear();
        manager->ChangeSkin(id);
        for (const LogLine& l : Log::Lines())
            ADD_FAILURE() << "skin " << id << " logged: " << l.text;
        return Render();
    }

    // Pixels well inside the ball's outline, from its real mesh and the camera.
    std::vector<int> BallArea() {
        const MeshFilter* mf = world.GetScene().FindPath("Player/Ball")->GetComponent<MeshFilter>();
        const MeshBounds& b = mf->GetMesh()->Bounds();
        const float r = 0.5f * std::fmin(b.Size().x, std::fmin(b.Size().y, b.Size().z));
        const float tanEdge = r / std::sqrt(kCameraDistance * kCameraDistance - r * r);
        const float radiusPx = tanEdge / std::tan(glm::radians(kFieldOfView) / 2) * (kSize / 2.0f);
        const float inner = 0.6f * radiusPx;
        std::vector<int> area;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                const float dx = x + 0.5f - kSize / 2.0f, dy = y + 0.5f - kSize / 2.0f;
                if (dx * dx + dy * dy <= inner * inner) area.push_back(y * kSize + x);
            }
        return area;
    }
    static glm::vec3 Px(const Image& img, int index) {
        const uint8_t* p = &img[static_cast<size_t>(index) * 4];
        return {p[0], p[1], p[2]};
    }
    static float MeanDistance(const Image& a, const Image& b, const std::vector<int>& area) {
        double sum = 0;
        for (int i : area) sum += glm::length(Px(a, i) - Px(b, i));
        return area.empty() ? 0.0f : static_cast<float>(sum / area.size());
    }
    static float MeanDistanceTo(const Image& a, const glm::vec3& colour, const std::vector<int>& area) {
        double sum = 0;
        for (int i : area) sum += glm::length(Px(a, i) - colour);
        return area.empty() ? 0.0f : static_cast<float>(sum / area.size());
    }

    static OffscreenGl gl_;
    GameWorld world;
    SkinManager* manager = nullptr;
    std::unique_ptr<SceneRenderer> sceneRenderer;
};
OffscreenGl SkinPixelTest::gl_;

// A pixel in the top-left corner: sky whatever the ball wears.
constexpr int kSkyPixel = 4 * kSize + 4;

TEST_F(SkinPixelTest, AnotherSkinChangesTheBallAndNotTheSky) {
    const Image classic = RenderSkin(0);
    const Image leopard = RenderSkin(17);
    const std::vector<int> area = BallArea();
    ASSERT_GT(area.size(), 500u) << "the ball should cover a good part of the picture";

    // The ball is really there in both: its middle is not the sky.
    const glm::vec3 sky = Px(classic, kSkyPixel);
    EXPECT_GT(MeanDistanceTo(classic, sky, area), 40.0f);
    EXPECT_GT(MeanDistanceTo(leopard, sky, area), 40.0f);
    // Red and white stripes against a yellow leopard coat: far apart on average.
    EXPECT_GT(MeanDistance(classic, leopard, area), 60.0f);
    EXPECT_EQ(Px(leopard, kSkyPixel), sky);
}

TEST_F(SkinPixelTest, GoingBackToASkinDrawsItAsBefore) {
    // The renderer keeps GL state between frames; a skin worn again must not
    // show the page or cell of the one before it.
    const Image first = RenderSkin(0);
    RenderSkin(17);
    const Image again = RenderSkin(0);
    const std::vector<int> area = BallArea();
    EXPECT_LT(MeanDistance(first, again, area), 2.0f);
}

TEST_F(SkinPixelTest, NeighbourCellsOnOnePageLookDifferent) {
    // Skins 16 and 17 share page 1: the cell offset must move with the id
    // (tiger orange and black, leopard yellow).
    const Image tiger = RenderSkin(16);
    const Image leopard = RenderSkin(17);
    EXPECT_GT(MeanDistance(tiger, leopard, BallArea()), 25.0f);
}
}  // namespace
