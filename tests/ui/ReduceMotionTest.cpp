// Reduce motion: the setting (a preference key; absent, the platform's wish)
// and what it does to the game the player sees. The decorative movement stops
// (clouds, the camera's swing, the result cards' pop and drop, the stars'
// bounce, the shop ball's spin, the price tag's shake); what the clips switch
// on and the sounds they fire stay, at their times. That the run itself is
// the same is held by tests/app/reduce_motion.sh, on the game's dump.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/anim/Animation.h"
#include "platform/screen/Screen.h"
#include "ui/GameSettings.h"
#include "ui/UiDriver.h"

namespace {
using namespace ui_paths;
const std::string kMotionLabel = "Canvas/Settings/Card/Motion Row/Motion/Label";

struct Restore {
    ~Restore() {
        Screen::PrefersReducedMotion(false);
        Animation::ReduceMotion(false);
    }
};

glm::vec3 Pos(SceneObject* o) {
    if (RectTransform* rt = o->GetComponent<RectTransform>()) return glm::vec3(rt->AnchoredPosition(), 0.0f);
    return o->GetTransform().LocalPosition();
}

// How far the watched values stray from where they were at the start, over `seconds`.
struct Watch {
    std::string what;
    std::function<glm::vec3()> value;
    glm::vec3 first{0.0f};
    float moved = 0.0f;
    float maxScale = 0.0f;
    int tweened = 0;  // frames spent between 0 and 1, or beyond 1
};

void Follow(UiDriver& d, std::vector<Watch>& w, float seconds) {
    for (Watch& x : w) x.first = x.value();
    for (int f = 0; f < static_cast<int>(seconds * 60); ++f) {
        d.Frames(1);
        for (Watch& x : w) {
            const glm::vec3 v = x.value();
            x.moved = std::max(x.moved, glm::length(v - x.first));
            x.maxScale = std::max(x.maxScale, v.x);
            x.tweened += (v.x > 1e-3f && v.x < 1.0f - 1e-3f) || v.x > 1.0f + 1e-3f;
        }
    }
}

// One player's way through the screens; what moved on the way, by name.
std::map<std::string, Watch> PlayThrough(UiDriver& d) {
    std::map<std::string, Watch> out;
    auto keep = [&](std::vector<Watch>& w) {
        for (Watch& x : w) out[x.what] = x;
    };
    d.DismissTutorial();
    SceneObject* cam = d.GetScene().FindPath("Gameplay Camera/Main Camera");
    SceneObject* cloud = d.At("Canvas/Background/Cloud 2");
    {
        // The shop's ball turns on its stand.
        d.Tap("Shop");
        SceneObject* ball = d.GetScene().FindPath("Shop Preview/Ball");
        std::vector<Watch> w{{"shop ball", [ball] { const glm::quat q = ball->GetTransform().LocalRotation(); return glm::vec3(q.x, q.y, q.z); }}};
        Follow(d, w, 1.0f);
        keep(w);
        d.Tap("Close");
        d.Seconds(0.6f);
    }
    {
        // A world too dear: its price tag shakes beside the message.
        d.Tap("Levels");
        d.Seconds(0.5f);
        SceneObject* tag = d.At(kWorlds + "Desert/Lock/Price Tag");
        d.Tap("Desert");
        std::vector<Watch> w{{"price tag", [tag] { return Pos(tag); }}};
        Follow(d, w, 0.3f);
        keep(w);
        d.Seconds(0.5f);
        d.Tap("Back");
        d.Seconds(0.5f);
    }
    {
        // Play: the clouds fly off and the camera swings in.
        d.Tap("Play");
        std::vector<Watch> w{{"clouds", [cloud] { return Pos(cloud); }},
                             {"camera", [cam] { return cam->GetTransform().LocalPosition(); }}};
        Follow(d, w, 1.5f);
        keep(w);
    }
    {
        // Won: the card pops up, the stars bounce in.
        d.RollOnto("Hole");
        d.Seconds(0.45f);
        SceneObject* card = d.At(kPassed + "/Card");
        SceneObject* star = d.At(kPassed + "/Card/Stars/Slot 1/Star 1");
        std::vector<Watch> w{{"passed card", [card] { return card->GetTransform().LocalScale(); }},
                             {"star", [star] { return star->GetTransform().LocalScale(); }}};
        Follow(d, w, 1.6f);
        keep(w);
        out["next shown"].moved = d.Shown(kPassed + "/Card/Next") ? 1.0f : 0.0f;
        out["star sound"].moved = UiDriver::Played("Star") ? 1.0f : 0.0f;
        out["stars"].moved = star->GetTransform().LocalScale().x;
    }
    {
        // Lost: the card drops in from above.
        d.Tap("Replay");
        d.Seconds(1.8f);
        d.Game().IsPlaying(false);
        SceneObject* failed = d.At(kFailed);
        d.At(kPassed)->SetActive(false);
        failed->SetActive(true);
        failed->GetComponent<Animation>()->Play("Level_Failed");
        SceneObject* card = d.At(kFailed + "/Card");
        std::vector<Watch> w{{"failed card", [card] { return Pos(card); }}};
        Follow(d, w, 0.6f);
        keep(w);
        out["failed card rests"].moved = Pos(card).y;
    }
    {
        // Back to the menu: the clouds float back, the camera swings back.
        d.Tap("Menu");
        std::vector<Watch> w{{"clouds back", [cloud] { return Pos(cloud); }},
                             {"camera back", [cam] { return cam->GetTransform().LocalPosition(); }}};
        Follow(d, w, 1.0f);
        keep(w);
        out["clouds rest"].moved = Pos(cloud).x;
    }
    return out;
}
}  // namespace

TEST(ReduceMotion, StopsTheDecorativeMovementAndKeepsWhatTheClipsSwitchAndSound) {
    Restore restore;
    std::map<std::string, Watch> full, reduced;
    for (bool on : {false, true}) {
        UiDriver d;
        d.Open();
        if (on) Prefs::SetInt(PrefKeys::ReduceMotion, 1);
        d.Load();
        ASSERT_EQ(Animation::MotionReduced(), on);
        (on ? reduced : full) = PlayThrough(d);
    }
    for (const char* moving : {"shop ball", "price tag", "clouds", "camera", "passed card", "failed card",
                               "clouds back", "camera back"}) {
        EXPECT_GT(full[moving].moved, 1e-3f) << moving << " moves with full motion";
        EXPECT_LT(reduced[moving].moved, 1e-4f) << moving << " stays still with reduced motion";
    }
    // No overshoot where something still appears: the card is there at its size, the star at its own.
    EXPECT_GT(full["passed card"].maxScale, 1.01f);
    EXPECT_LE(reduced["passed card"].maxScale, 1.0f + 1e-5f);
    // The star appears at its sound instead of growing and bouncing.
    EXPECT_GT(full["star"].tweened, 3);
    EXPECT_EQ(reduced["star"].tweened, 0);
    // Both end where the full clips end.
    for (const char* same : {"next shown", "star sound", "stars", "failed card rests", "clouds rest"})
        EXPECT_FLOAT_EQ(reduced[same].moved, full[same].moved) << same;
    EXPECT_EQ(full["next shown"].moved, 1.0f);
    EXPECT_EQ(full["stars"].moved, 1.0f);
}

TEST(ReduceMotion, FollowsThePlatformUntilThePlayerChoosesInTheSettings) {
    Restore restore;
    struct Case {
        bool platform;
        int stored;  // -1: no key
        bool expect;
    };
    for (const Case& c : {Case{false, -1, false}, Case{true, -1, true}, Case{true, 0, false}, Case{false, 1, true}}) {
        const std::string what = "platform " + std::to_string(c.platform) + ", stored " + std::to_string(c.stored);
        Screen::PrefersReducedMotion(c.platform);
        UiDriver d;
        d.Open();
        if (c.stored >= 0) Prefs::SetInt(PrefKeys::ReduceMotion, c.stored);
        d.Load();
        EXPECT_EQ(GameSettings::ReduceMotion(), c.expect) << what;
        EXPECT_EQ(Animation::MotionReduced(), c.expect) << what;
        d.DismissTutorial();
        d.Tap("Settings");
        EXPECT_EQ(d.Text(kMotionLabel), c.expect ? "On" : "Off") << what;
        // The switch stores the choice, which then outlasts the platform's wish and a relaunch.
        d.Tap("Motion");
        EXPECT_EQ(Prefs::GetInt(PrefKeys::ReduceMotion), c.expect ? 0 : 1) << what;
        EXPECT_EQ(Animation::MotionReduced(), !c.expect) << what;
        EXPECT_EQ(d.Text(kMotionLabel), c.expect ? "Off" : "On") << what;
        d.Close();
        Screen::PrefersReducedMotion(!c.platform);
        d.Launch();
        EXPECT_EQ(Animation::MotionReduced(), !c.expect) << what << ", relaunched";
    }
}
