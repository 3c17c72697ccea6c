// Props on the far side of the planet are not drawn: the ground is an opaque
// sphere, so they could not reach a pixel. Drawn on a real GLES context
// (SDL's offscreen driver) with the ground hiding what is behind it and again
// without, the two pictures must be the same to the last pixel.
// Skipped where no context exists.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/GameManager.h"
#include "game/GameTestKit.h"
#include "game/GameTypes.h"
#include "game/OffscreenGl.h"
#include "platform/app/SceneRenderer.h"
#include "platform/render/Renderer.h"
#include "platform/render/SceneRendering.h"
#include "platform/screen/Screen.h"

namespace {
using nlohmann::json;

constexpr int kSize = 256;

// The camera at the origin looking down +Z at a planet of radius 3 ten ahead,
// a cube in front of it to one side and a cube straight behind it.
json FarSide() {
    auto object = [](const char* name, json at, float scale, const char* mesh, const char* material) {
        return json{{"name", name},
                    {"position", at},
                    {"scale", scale},
                    {"components", json::array({{{"type", "MeshFilter"}, {"mesh", mesh}},
                                                {{"type", "MeshRenderer"}, {"material", material}}})}};
    };
    json objects = json::array();
    objects.push_back({{"name", "Camera"},
                       {"components", json::array({{{"type", "Camera"},
                                                    {"fieldOfView", 40},
                                                    {"skyTop", "#202020"},
                                                    {"skyBottom", "#202020"},
                                                    {"main", true}}})}});
    json planet = object("Ground", {0, 0, 10}, 6, "builtin:sphere", "materials/racing/ground.json");
    planet["components"][1]["occluder"] = true;
    objects.push_back(planet);
    objects.push_back(object("In front", {2.2, 0.4, 6}, 0.5f, "builtin:cube", "materials/common/coin.json"));
    objects.push_back(object("Behind", {0, 0.5, 16}, 1, "builtin:cube", "materials/common/coin.json"));
    return {{"objects", objects}};
}

class BehindThePlanetPixelTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { gl_.Open(kSize); }
    static void TearDownTestSuite() { gl_.Close(); }
    void SetUp() override {
        if (!gl_.Ready()) GTEST_SKIP() << "no GLES 3.0 context: " << gl_.Error();
    }
    void TearDown() override { ResourceLoaders::Register(GT_CONTENT_DIR, true); }

    struct Picture {
        RenderStats stats;
        std::vector<uint8_t> rgba;
    };
    static Picture Draw(Scene& scene) {
        SceneRenderer sceneRenderer(gl_.Gl());
        sceneRenderer.Draw(scene, kSize, kSize);
        Picture p{gl_.Gl().Stats(), {}};
        int w = 0, h = 0;
        EXPECT_TRUE(gl_.Gl().ReadPixels(p.rgba, &w, &h));
        return p;
    }
    // The scene drawn with `ground` hiding what is behind it, then without.
    static std::pair<Picture, Picture> WithAndWithout(Scene& scene, MeshRenderer& ground) {
        EXPECT_TRUE(ground.Occluder());
        Picture with = Draw(scene);
        ground.SetOccluder(false);
        Picture without = Draw(scene);
        ground.SetOccluder(true);
        return {with, without};
    }
    static int Differing(const Picture& a, const Picture& b) {
        int n = 0;
        for (size_t i = 0; i + 3 < a.rgba.size() && i + 3 < b.rgba.size(); i += 4)
            n += a.rgba[i] != b.rgba[i] || a.rgba[i + 1] != b.rgba[i + 1] || a.rgba[i + 2] != b.rgba[i + 2];
        return n;
    }

    static OffscreenGl gl_;
};
OffscreenGl BehindThePlanetPixelTest::gl_;

TEST_F(BehindThePlanetPixelTest, ThePropBehindIsLeftOutAndTheOneInFrontDrawn) {
    GameWorld world;
    Screen::SetWhole(kSize, kSize);
    world.Load(FarSide());
    world.Frames(1);
    SceneObject* ground = world.GetScene().Find("Ground");
    ASSERT_NE(ground, nullptr);
    const auto [with, without] = WithAndWithout(world.GetScene(), *ground->GetComponent<MeshRenderer>());
    EXPECT_EQ(with.stats.meshItems, 3);
    EXPECT_EQ(with.stats.occluded, 1) << "the cube behind";
    EXPECT_EQ(without.stats.occluded, 0);
    EXPECT_EQ(without.stats.triangles - with.stats.triangles, 12) << "one cube, and only one, left out";
    EXPECT_EQ(Differing(with, without), 0);
}

// The loader makes every planet's ground hide what is behind it: a run of
// the busiest racing level leaves out a good part of its props, and not a
// pixel changes (a ball a tenth larger than the ground's would change some).
TEST_F(BehindThePlanetPixelTest, ARunLeavesOutTheFarSideWithTheSamePicture) {
    GameWorld world;
    ResourceLoaders::Register(GT_CONTENT_DIR, false);  // textures decoded, as drawn
    Screen::SetWhole(kSize, kSize);
    world.LoadMainScene();
    world.Frames(2);
    // As the Play button does, and with the first launch's lesson put away,
    // so that the planet fills the screen.
    ASSERT_TRUE(MakeGameHooks().startLevel("Racing", 8));
    if (SceneObject* tutorial = world.GetScene().Find("Tutorial")) tutorial->SetActive(false);
    world.Seconds(1.3f);
    GameManager* gm = GameManager::Instance();
    ASSERT_NE(gm, nullptr);
    ASSERT_TRUE(gm->IsPlaying());
    SceneObject* planet = world.GetScene().FindWithTag("Planet");
    ASSERT_NE(planet, nullptr);
    Transform* ground = planet->GetTransform().FindChild("Ground");
    ASSERT_NE(ground, nullptr);
    const auto [with, without] = WithAndWithout(world.GetScene(), *ground->Owner()->GetComponent<MeshRenderer>());
    EXPECT_GT(with.stats.occluded * 4, with.stats.meshItems) << "a quarter of the props or more";
    EXPECT_LT(with.stats.triangles, without.stats.triangles);
    EXPECT_EQ(Differing(with, without), 0);
}

}  // namespace
