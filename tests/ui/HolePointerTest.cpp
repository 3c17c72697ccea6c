// The way to the hole on the real content: on every level, at the first
// frame of play, the pointer's arrow and its place on the screen both point
// along the ground to the hole as the camera shows it; it is gone once the
// flag is in view and back when the flag is lost again.
#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>

#include "common/Worlds.h"
#include "gameplay/RealScene.h"
#include "platform/render/Camera.h"
#include "platform/screen/Screen.h"
#include "platform/ui/RectTransform.h"
#include "ui/HolePointer.h"

namespace {

// The screen in pixels (origin bottom-left) where a world point is drawn.
glm::vec2 OnScreen(const glm::vec3& p, float* w = nullptr) {
    Camera* cam = Camera::Main();
    const glm::vec4 c = cam->Projection() * cam->View() * glm::vec4(p, 1.0f);
    if (w) *w = c.w;
    return {(c.x / c.w + 1) * 0.5f * static_cast<float>(Screen::Width()),
            (c.y / c.w + 1) * 0.5f * static_cast<float>(Screen::Height())};
}

// Degrees clockwise from the screen's up.
float ScreenAngle(glm::vec2 d) { return glm::degrees(std::atan2(d.x, d.y)); }

float AngleBetween(float a, float b) {
    float d = std::fmod(std::fabs(a - b), 360.0f);
    return d > 180 ? 360 - d : d;
}

class HolePointerOnEveryLevel : public RealScene, public ::testing::WithParamInterface<std::string> {
protected:
    SceneObject* Hud() { return S().FindPath("Canvas/Gameplay"); }
    HolePointer* Pointer() {
        SceneObject* p = S().FindPath("Canvas/Gameplay/Hole Pointer");
        return p ? p->GetComponent<HolePointer>() : nullptr;
    }
    SceneObject* Badge() { return S().FindPath("Canvas/Gameplay/Hole Pointer/Badge"); }

    // Turns the planet so the hole lies `degrees` ahead of the ball, the run
    // held so nothing rolls while the pointer looks, and the level's hazards
    // put away so the turn never drops the ball onto one.
    void HoleAhead(SceneObject* hole, float degrees) {
        gm->IsPlaying(false);
        for (const char* tag : {"Obstacle", "Trap", "Water", "Coin"})
            for (SceneObject* o : LevelObjects(tag)) o->SetActive(false);
        Transform& pt = Planet()->GetTransform();
        const glm::vec3 c = pt.Position();
        const glm::vec3 up = glm::normalize(ball->GetTransform().Position() - c);
        const glm::vec3 to = glm::normalize(hole->GetTransform().Position() - c);
        const float a = glm::radians(degrees);
        const glm::vec3 want = glm::normalize(up * std::cos(a) + glm::vec3(0, 0, -1) * std::sin(a));
        pt.SetRotation(glm::rotation(to, want) * pt.Rotation());
        world.Frames(30);
    }
};

TEST_P(HolePointerOnEveryLevel, PointsAtTheHoleAtTheStartAndGivesWayToTheFlag) {
    const std::string biome = GetParam();
    SceneObject* hud = Hud();
    ASSERT_NE(hud, nullptr);
    for (int level = 0; level < Worlds::kLevels; ++level) {
        SCOPED_TRACE(biome + " " + std::to_string(level + 1));
        hud->SetActive(true);
        gm->CurrentBiome(biome);
        gm->CurrentLevel(level);
        gm->StartGame();
        for (int i = 0; i < 200 && !gm->IsPlaying(); ++i) world.Frames(1);
        ASSERT_TRUE(gm->IsPlaying());
        HolePointer* hp = Pointer();
        ASSERT_NE(hp, nullptr);
        SceneObject* hole = LevelObject("Hole");
        ASSERT_NE(hole, nullptr);

        // The way to the hole as the screen shows it: the first unit of the
        // great circle from the ball's foot towards the hole.
        const glm::vec3 c = Planet()->GetTransform().Position();
        const glm::vec3 n = glm::normalize(ball->GetTransform().Position() - c);
        const glm::vec3 h = glm::normalize(hole->GetTransform().Position() - c);
        const float radius = glm::length(hole->GetTransform().Position() - c);
        const float whole = std::acos(glm::dot(n, h));
        const glm::vec3 step = glm::normalize(glm::slerp(glm::quat(1, 0, 0, 0), glm::rotation(n, h), 1.0f / (radius * whole)) * n);
        const glm::vec2 foot = OnScreen(c + n * radius), next = OnScreen(c + step * radius);
        const float way = ScreenAngle(next - foot);

        EXPECT_FALSE(hp->FlagInView()) << "hole " << hole->GetTransform().Position().x << " "
                                       << hole->GetTransform().Position().y << " " << hole->GetTransform().Position().z;
        EXPECT_EQ(hp->Opacity(), 1.0f);
        ASSERT_NE(Badge(), nullptr);
        EXPECT_TRUE(Badge()->ActiveSelf());
        EXPECT_LE(AngleBetween(hp->ArrowDegrees(), way), 10.0f) << "arrow " << hp->ArrowDegrees() << ", way " << way;
        const glm::vec2 badge = Badge()->GetComponent<RectTransform>()->ScreenRect().Center();
        const glm::vec2 ballPx = OnScreen(ball->GetTransform().Position());
        EXPECT_LE(AngleBetween(ScreenAngle(badge - ballPx), way), 10.0f)
            << "badge at " << ScreenAngle(badge - ballPx) << ", way " << way;

        // The flag in plain view: the badge fades out and leaves the screen.
        HoleAhead(hole, 25);
        float w = 0;
        const glm::vec2 flag = OnScreen(hole->GetTransform().FindPath("Flag/Cloth")->Position(), &w);
        ASSERT_TRUE(w > 0 && flag.x > 0 && flag.x < Screen::Width() && flag.y > 0 && flag.y < Screen::Height())
            << "the test's own turn should bring the flag into view";
        EXPECT_TRUE(hp->FlagInView());
        EXPECT_EQ(hp->Opacity(), 0.0f);
        EXPECT_FALSE(Badge()->ActiveSelf());

        // Over the horizon again: back.
        HoleAhead(hole, 120);
        EXPECT_FALSE(hp->FlagInView());
        EXPECT_EQ(hp->Opacity(), 1.0f);
        EXPECT_TRUE(Badge()->ActiveSelf());
    }
}

INSTANTIATE_TEST_SUITE_P(Worlds, HolePointerOnEveryLevel,
                         ::testing::Values("Earth", "Desert", "Fossil", "Candy", "Egypt", "Racing"));

// The bearing's own edge cases, on a planet of radius 6 at the origin seen
// by a camera whose right is +X and whose up leans to -Z (ahead).
TEST(HolePointerBearing, MeasuresClockwiseFromAheadAndTheWayOverTheSurface) {
    const glm::vec3 ball{0, 6.5f, 0}, centre{0}, right{1, 0, 0}, ahead{0, 0.3f, -1};
    struct Case {
        glm::vec3 hole;
        float degrees, distance;
    } cases[] = {
        {{0, 0, -6}, 0, 6 * glm::half_pi<float>()},
        {{6, 0, 0}, 90, 6 * glm::half_pi<float>()},
        {{-6, 0, 0}, -90, 6 * glm::half_pi<float>()},
        {{0, 0, 6}, 180, 6 * glm::half_pi<float>()},
        {{0, 6, 0}, 0, 0},   // under the ball: no way to point, nothing left to go
        {{0, -6, 0}, 0, 6 * glm::pi<float>()},  // the antipode: every way is as long
    };
    for (const Case& k : cases) {
        const HolePointer::Bearing b = HolePointer::BearingTo(ball, k.hole, centre, right, ahead);
        EXPECT_NEAR(AngleBetween(b.degrees, k.degrees), 0, 1e-3) << k.hole.x << " " << k.hole.y << " " << k.hole.z;
        EXPECT_NEAR(b.distance, k.distance, 1e-3);
    }
    EXPECT_FALSE(HolePointer::SeenOver({0, 10, 0}, {0, -6.5f, 0}, centre, 6)) << "through the planet";
    EXPECT_TRUE(HolePointer::SeenOver({0, 10, 0}, {0, 6.5f, 0}, centre, 6)) << "in front of it";
    EXPECT_TRUE(HolePointer::SeenOver({0, 10, 0}, {6.5f, 0, 6}, centre, 6)) << "beside it";
}

}  // namespace
