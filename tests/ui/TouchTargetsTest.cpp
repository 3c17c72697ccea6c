// Every button of the game's screens is big enough for a thumb: at least 44
// points each way on a 390-point-wide phone (1170 x 2532 pixels at 3x), the
// smallest screen the layout is made for. Measured with the real layout.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ads/AdService.h"
#include "gameplay/PlanetControl.h"
#include "ui/UiDriver.h"

namespace {
constexpr float kMinPoints = 44;

std::string PathOf(const SceneObject& o) {
    std::string p = o.Name();
    for (Transform* up = o.GetTransform().Parent(); up; up = up->Parent()) p = up->Owner()->Name() + "/" + p;
    return p;
}

TEST(TouchTargets, EveryButtonIsAtLeast44PointsOnA390PointPhone) {
    UiDriver d;
    d.Launch();
    bool landscape = false;
    const DeviceProfile* phone = Screen::FindDevice("phone-390", &landscape);
    ASSERT_NE(phone, nullptr);
    Screen::UseDevice(*phone, false);
    const float pixelsPerPoint = static_cast<float>(phone->width) / 390.0f;
    // The shop fills its grid when it opens: open it once so its cells count too.
    d.At("Canvas/Shop")->SetActive(true);
    d.Frames(2);
    int buttons = 0;
    for (SceneObject* root : d.GetScene().Roots())
        for (Button* b : root->GetComponentsInChildren<Button>(true)) {
            RectTransform* rt = b->GetComponent<RectTransform>();
            ASSERT_NE(rt, nullptr) << PathOf(b->Owner());
            const Rect r = UiSystem::ScreenRect(*rt);
            const float w = r.Width() / pixelsPerPoint, h = r.Height() / pixelsPerPoint;
            EXPECT_GE(std::min(w, h), kMinPoints) << PathOf(b->Owner()) << " is " << w << " x " << h << " points";
            ++buttons;
        }
    EXPECT_GT(buttons, 30) << "the screens' buttons were found";
}

// The banner is drawn over the bottom of the screen, whatever the safe area:
// the main menu's Quit must stay clear of it on every phone, 1x to 3x.
TEST(TouchTargets, QuitIsClearOfTheBannerOnEveryPhone) {
    struct Phone {
        const char* name;
        int width, height;
        ScreenRect safe;
    };
    std::vector<Phone> phones = {{"390 x 844 at 1x", 390, 844, {0, 0, 390, 844}},
                                 {"360 x 800", 360, 800, {0, 0, 360, 800}}};
    for (const DeviceProfile& d : Screen::Devices()) phones.push_back({d.name.c_str(), d.width, d.height, d.safeArea});
    UiDriver drv;
    drv.Launch();
    for (const Phone& p : phones) {
        Screen::Set(p.width, p.height, p.safe);
        drv.Frames(2);
        const Rect q = UiSystem::ScreenRect(*drv.At("Canvas/Main Menu/Safe Area/Bottom/Quit")->GetComponent<RectTransform>());
        const glm::vec4 b = AdService::Get().BannerRect(static_cast<float>(p.width), static_cast<float>(p.height));
        const bool apart = q.min.x >= b.x + b.z || q.max.x <= b.x || q.min.y >= b.y + b.w || q.max.y <= b.y;
        EXPECT_TRUE(apart) << p.name << ": Quit at " << q.min.x << "," << q.min.y << " - " << q.max.x << "," << q.max.y
                           << " and the banner up to " << b.y + b.w;
    }
}
}  // namespace

// A phone held sideways: a hint asks to turn it upright, takes no touch, and
// a drag anywhere on the wide screen, far from the centre, still steers.
TEST(PhoneSideways, AsksToBeTurnedAndStillSteersFromTheScreensEdge) {
    UiDriver d;
    d.Launch();
    bool landscape = false;
    const DeviceProfile* phone = Screen::FindDevice("phone-390-landscape", &landscape);
    ASSERT_TRUE(phone && landscape);
    Screen::UseDevice(*phone, true);
    d.Frames(2);
    EXPECT_TRUE(d.Shown("Canvas/Rotate Hint"));
    d.StartRun();
    ASSERT_TRUE(d.Game().IsPlaying());
    PlanetControl* planet = d.GetScene().FindWithTag("Planet")->GetComponent<PlanetControl>();
    const glm::vec2 edge(30, static_cast<float>(Screen::Height()) * 0.5f);
    Input::FingerDown(6, edge);
    d.Frames(1);
    Input::FingerMove(6, edge + glm::vec2(20, 0));
    d.Frames(1);
    EXPECT_GT(planet->TouchX(), 0.0f) << "a drag at the screen's edge steers";
    Input::FingerUp(6, edge + glm::vec2(20, 0));
    d.Frames(1);
    // Upright again: the hint goes.
    const DeviceProfile* upright = Screen::FindDevice("phone-390", &landscape);
    Screen::UseDevice(*upright, false);
    d.Frames(2);
    EXPECT_FALSE(d.Shown("Canvas/Rotate Hint"));
}
