// Rewarded advertisements and the banner on the real scene: through the
// simulated overlay a player taps, and with a result forced for every ad.
#include "ads/AdsManager.h"
#include "platform/app/ResourceLoaders.h"
#include "platform/core/Strings.h"
#include "ui/UiDriver.h"

using namespace ui_paths;

namespace {
// Short waits keep the scenarios brief: half a second until ads are ready and a two-second
// countdown. With no forced result the overlay has to be tapped.
AdSettings Quick(std::optional<ShowResult> forced = std::nullopt) {
    AdSettings s;
    s.gameIdAndroid = "1234567";
    s.gameIdIos = "7654321";
    s.readyDelay = 0.5f;
    s.countdown = 2.0f;
    s.forced = forced;
    return s;
}
}  // namespace

class AdsScenario : public ::testing::Test {
protected:
    // Earth level 7 has traps to spare; the tutorial was seen long ago.
    void Launch(std::optional<ShowResult> forced = std::nullopt, int level = 6) {
        d.Open();
        AdService::Get().Configure(Quick(forced));
        Prefs::SetInt(PrefKeys::FirstRun, 1);
        StoreResumePoint("Earth", level);
        d.Load();
    }
    // The overlay's own button, pressed where it is drawn.
    bool TapOverlay(const std::string& label) {
        auto at = AdService::Get().FindButton(label);
        if (!at) return false;
        AdService::Get().Tap(*at);
        d.Frames(2);
        return true;
    }
    UiDriver d;
};

TEST_F(AdsScenario, AWatchedShieldAdTurnsTheShieldOnAndTheNextTrapOnlyBounces) {
    Launch();
    d.Tap("Shield");
    ASSERT_TRUE(AdService::Get().Covering());
    // The close button must not be there before the two-second countdown is over; the 2.2 seconds
    // below outlast it.
    EXPECT_FALSE(AdService::Get().FindButton("Close Ad").has_value());
    d.Seconds(2.2f);
    ASSERT_TRUE(TapOverlay("Close Ad"));
    EXPECT_FALSE(AdService::Get().Covering());
    EXPECT_TRUE(Log::Contains(LogLevel::Info, "Ad finished"));
    EXPECT_TRUE(d.Ca().IsShield());
    EXPECT_FALSE(d.Shown(kShieldButton));

    d.StartRun();
    // The trap uses up the shield instead of ending the run: play goes on, the shield is off and
    // no failure panel shows.
    d.RollOnto("Trap");
    d.Seconds(1.0f);
    EXPECT_TRUE(d.Game().IsPlaying());
    EXPECT_FALSE(d.Ca().IsShield());
    EXPECT_FALSE(d.Shown(kFailed));
    EXPECT_TRUE(d.Shown(kGameplay));
}

TEST_F(AdsScenario, ASkippedAdOnlyLogsAndGrantsNothing) {
    Launch();
    d.Tap("Shield");
    ASSERT_TRUE(AdService::Get().Covering());
    // Skip is tapped while the countdown still runs, so the ad counts as skipped, and the offer
    // stays on screen.
    ASSERT_TRUE(TapOverlay("Skip"));
    EXPECT_FALSE(AdService::Get().Covering());
    EXPECT_TRUE(Log::Contains(LogLevel::Info, "Ad skipped"));
    EXPECT_FALSE(Log::Contains(LogLevel::Info, "Ad finished"));
    EXPECT_FALSE(d.Ca().IsShield());
    EXPECT_TRUE(d.Shown(kShieldButton));
}

// One forced result and what must follow from it. GoogleTest calls PrintTo, so a failure shows the
// case's name instead of raw bytes.
struct ForcedCase {
    const char* name;
    ShowResult result;
    bool granted;
    LogLevel level;
    const char* line;  // what the log says about the result
    friend void PrintTo(const ForcedCase& c, std::ostream* os) { *os << c.name; }
};

class ForcedShield : public AdsScenario, public ::testing::WithParamInterface<ForcedCase> {};

TEST_P(ForcedShield, OnlyAFinishedAdPaysOut) {
    const ForcedCase c = GetParam();
    Launch(c.result);
    d.Tap("Shield");
    d.Frames(2);
    // A forced result arrives without the overlay, so there is nothing to tap.
    EXPECT_FALSE(AdService::Get().Covering());
    EXPECT_TRUE(Log::Contains(c.level, c.line));
    // The one granted flag decides three things together: the "Ad finished" line, the shield, and
    // whether the offer is gone.
    EXPECT_EQ(Log::Contains(LogLevel::Info, "Ad finished"), c.granted);
    EXPECT_EQ(d.Ca().IsShield(), c.granted);
    EXPECT_EQ(d.Shown(kShieldButton), !c.granted);
}

INSTANTIATE_TEST_SUITE_P(Results, ForcedShield,
                         ::testing::Values(ForcedCase{"finished", ShowResult::Finished, true, LogLevel::Info, "Ad finished"},
                                           ForcedCase{"skipped", ShowResult::Skipped, false, LogLevel::Info, "Ad skipped"},
                                           ForcedCase{"failed", ShowResult::Failed, false, LogLevel::Warning, "Ad failed"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdsScenario, DoubleCoinsCountsUpByTenAFrameAndCreditsTheCoinsAgain) {
    Launch(ShowResult::Finished, 0);
    d.StartRun();
    d.Pc().Coin(300);
    d.WinRun();
    ASSERT_TRUE(d.Shown(kPassed));
    d.Seconds(1.0f);
    // The win has already saved the 300 coins by now, so the doubling below must add a second 300
    // to the saved total.
    const int afterWin = Prefs::GetInt(PrefKeys::PlayerCoins);
    EXPECT_EQ(afterWin, 300);
    EXPECT_EQ(d.Text(kScore), "300");

    d.Tap("Double Coins");
    d.Frames(1);
    EXPECT_FALSE(d.Shown("Canvas/Level Passed/Card/Double Coins"));
    // Half a second later it counts up ten a step, a step a frame (the first
    // frame takes the step that ends the wait, too), and never overshoots.
    std::vector<int> seen{300};
    // The cap of 120 frames ends the loop if the count stalls, and the check for 600 then fails
    // instead of the test hanging.
    for (int frame = 0; frame < 120 && seen.back() < 600; ++frame) {
        d.Frames(1);
        const int now = std::stoi(d.Text(kScore));
        if (now != seen.back()) seen.push_back(now);
    }
    EXPECT_EQ(seen.back(), 600);
    // From 300 to 600 takes 30 steps of ten. With two steps in the first frame that is 29 changes,
    // plus the starting 300 makes 30 entries; the bound leaves room for one less.
    EXPECT_GE(seen.size(), 29u);
    for (size_t i = 1; i < seen.size(); ++i) {
        EXPECT_EQ((seen[i] - 300) % 10, 0) << seen[i];
        // A change of 20 is allowed for the frame that takes two steps.
        EXPECT_LE(seen[i] - seen[i - 1], 20) << seen[i];
    }
    // A few more frames show that the count stays at 600 once it gets there.
    d.Frames(3);
    EXPECT_EQ(Prefs::GetInt(PrefKeys::PlayerCoins), afterWin + 300);
    EXPECT_EQ(d.Text(kScore), "600");
}

TEST_F(AdsScenario, ReviveResumesOnTheSamePlanetWithoutTheTrap) {
    Launch(ShowResult::Finished);
    d.StartRun();
    SceneObject* planet = d.GetScene().FindWithTag("Planet");
    SceneObject* trap = d.RollOnto("Trap");
    ASSERT_NE(trap, nullptr);
    // The Ref turns false once its object is destroyed, which a raw pointer can't tell; the check
    // after the revival relies on it.
    Ref<SceneObject> hit(trap);
    d.Seconds(1.2f);
    ASSERT_TRUE(d.Shown(kFailed));

    d.Tap("Revive");
    d.Frames(1);
    EXPECT_FALSE(d.Shown(kFailed));
    EXPECT_TRUE(d.Shown(kGameplay));
    // The revival brings the gameplay display back at once, but play resumes only after a delay:
    // not yet after one frame, running after another 0.55 seconds.
    EXPECT_FALSE(d.Game().IsPlaying());
    d.Seconds(0.55f);
    EXPECT_TRUE(d.Game().IsPlaying());
    // The same pointer as before the loss means the planet was kept and not built again.
    EXPECT_EQ(d.GetScene().FindWithTag("Planet"), planet);
    EXPECT_FALSE(hit);
    // The next loss offers it again: each showing of the panel has its offer.
    d.LoseRun();
    ASSERT_TRUE(d.Shown(kFailed));
    EXPECT_TRUE(d.Shown("Canvas/Level Failed/Card/Revive"));
}

TEST_F(AdsScenario, TheBannerGoesToTheBottomCentreOnceItsPlacementIsReady) {
    Launch();
    EXPECT_FALSE(AdService::Get().BannerShown());
    // Long enough to pass the half-second ready delay set in Quick.
    d.Seconds(1.2f);
    EXPECT_TRUE(AdService::Get().BannerShown());
    EXPECT_EQ(AdService::Get().BannerPlace(), BannerPosition::BottomCenter);
    EXPECT_EQ(AdService::Get().BannerPlacement(), "bannerAd");
    // Of the two ids in Quick, the Android one is expected here.
    EXPECT_EQ(AdService::Get().GameId(), "1234567");
}

// Taking the offer hides its button; going back to the menu after a lost run must bring it back.
TEST_F(AdsScenario, MenuShowsTheShieldOfferAgain) {
    Launch(ShowResult::Finished);
    d.Tap("Shield");
    d.Frames(2);
    ASSERT_FALSE(d.Shown(kShieldButton));
    d.Ca().DeactivateShield();  // so the first trap ends the run
    d.StartRun();
    d.LoseRun();
    ASSERT_TRUE(d.Shown(kFailed));
    d.Tap("Menu");
    d.Seconds(0.5f);  // the menu slides back in
    EXPECT_TRUE(d.Shown(kShieldButton));
}

// The overlay's texts come from the string table: in German its buttons read
// in German and are found by those words as well as by their English names.
TEST(AdOverlayTexts, AreTheStringTablesInEveryLanguage) {
    UiDriver d;
    d.Open();
    AdService::Get().Configure(Quick(std::nullopt));
    ASSERT_EQ(ResourceLoaders::LoadStrings(GT_CONTENT_DIR, "de"), "de");
    d.Load();
    d.DismissTutorial();
    d.Tap("Shield");
    ASSERT_TRUE(AdService::Get().Covering());
    EXPECT_EQ(Strings::Get("ad.skip"), "Überspringen");
    EXPECT_EQ(Strings::Get("ad.test"), "Testwerbung");
    EXPECT_EQ(Strings::Get("ad.banner"), "Werbung (Test)");
    EXPECT_EQ(AdService::Get().FindButton("Überspringen"), AdService::Get().FindButton("Skip"));
    d.Seconds(2.2f);
    ASSERT_TRUE(AdService::Get().FindButton("Werbung schließen").has_value());
    EXPECT_EQ(AdService::Get().FindButton("Werbung schließen"), AdService::Get().FindButton("Close Ad"));
    ResourceLoaders::LoadStrings(GT_CONTENT_DIR, "en");
    EXPECT_EQ(Strings::Get("ad.close"), "Close Ad");
}

// After the Shield advertisement the menu says the shield is ready, in the
// place of the offer, until a run uses it up on a trap.
TEST_F(AdsScenario, TheMenuShowsThatTheShieldIsReadyUntilARunUsesIt) {
    const std::string ready = kMainMenu + "/Safe Area/Bottom/Shield Ready";
    Launch();
    EXPECT_FALSE(d.Shown(ready));
    d.Tap("Shield");
    d.Seconds(2.2f);
    ASSERT_TRUE(TapOverlay("Close Ad"));
    d.Frames(1);
    EXPECT_TRUE(d.Shown(ready));
    EXPECT_EQ(d.Text(ready + "/Label"), "Shield ready");
    d.StartRun();
    d.RollOnto("Trap");
    d.Seconds(1.0f);
    ASSERT_FALSE(d.Ca().IsShield());
    d.Tap("Pause");
    d.Tap("Menu");
    d.Seconds(1);
    EXPECT_FALSE(d.Shown(ready));
}
