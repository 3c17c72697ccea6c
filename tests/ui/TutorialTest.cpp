// Learning to steer: the first run shows a hand dragging over the ball until
// the player steers once, and never again after that; the first launch's
// tutorial panel keeps its hint clear of the menu's level badge on every
// phone, notched ones included.
#include <gtest/gtest.h>

#include <string>

#include "persistence/PrefKeys.h"
#include "platform/prefs/Prefs.h"
#include "ui/UiDriver.h"

namespace {
const char* const kSteerHint = "Canvas/Gameplay/Steer Hint";

TEST(Tutorial, AHandShowsTheDragOverTheBallUntilThePlayerHasSteeredOnce) {
    UiDriver d;
    d.Launch();
    ASSERT_TRUE(d.Shown("Canvas/Tutorial")) << "a first launch";
    d.StartRun(1.0f);
    ASSERT_TRUE(d.Game().IsPlaying());
    EXPECT_TRUE(d.Shown(kSteerHint)) << "the first run shows the hand";
    // A finger that goes down and rests has not steered yet.
    Input::FingerDown(5, {270, 300});
    d.Frames(3);
    EXPECT_TRUE(d.Shown(kSteerHint));
    Input::FingerMove(5, {290, 300});
    d.Frames(1);
    EXPECT_FALSE(d.Shown(kSteerHint)) << "the first drag puts it away";
    Input::FingerUp(5, {290, 300});
    d.Frames(1);
    EXPECT_EQ(Prefs::GetInt(PrefKeys::Steered), 1);

    // And it stays away: in the next run and after a relaunch.
    d.WinRun();
    d.Close();
    d.Launch();
    d.StartRun(1.0f);
    ASSERT_TRUE(d.Game().IsPlaying());
    EXPECT_FALSE(d.Shown(kSteerHint));
}

TEST(Tutorial, AnArrowKeyCountsAsSteeringToo) {
    UiDriver d;
    d.Launch();
    d.StartRun(1.0f);
    ASSERT_TRUE(d.Shown(kSteerHint));
    Input::PressKey(Key::Right);
    d.Frames(2);
    Input::ReleaseKey(Key::Right);
    d.Frames(1);
    EXPECT_FALSE(d.Shown(kSteerHint));
}


class TutorialOnPhones : public ::testing::TestWithParam<const char*> {};

TEST_P(TutorialOnPhones, TheHintNeverCoversTheLevelBadge) {
    UiDriver d;
    d.Launch();
    bool landscape = false;
    const DeviceProfile* phone = Screen::FindDevice(GetParam(), &landscape);
    ASSERT_NE(phone, nullptr);
    Screen::UseDevice(*phone, false);
    d.Frames(2);
    ASSERT_TRUE(d.Shown("Canvas/Tutorial"));
    auto rect = [&](const std::string& p) { return UiSystem::ScreenRect(*d.At(p)->GetComponent<RectTransform>()); };
    const Rect badge = rect("Canvas/Main Menu/Safe Area/Level Badge");
    for (const char* part : {"Canvas/Tutorial/Safe Area/Hint", "Canvas/Tutorial/Safe Area/Arrows",
                             "Canvas/Tutorial/Safe Area/Hand", "Canvas/Tutorial/Safe Area/Got it"}) {
        const Rect r = rect(part);
        EXPECT_TRUE(r.max.y <= badge.min.y) << part << " reaches up to " << r.max.y << ", the badge starts at "
                                            << badge.min.y;
        EXPECT_GE(r.min.y, Screen::SafeArea().y) << part << " is above the home bar";
    }
}

INSTANTIATE_TEST_SUITE_P(Phones, TutorialOnPhones,
                         ::testing::Values("phone-16x9", "notch-phone", "tall-phone", "phone-390", "tablet"));
}  // namespace
