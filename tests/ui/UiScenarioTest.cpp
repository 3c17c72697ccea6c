// The screens on the real scene, driven by taps as a player would.
#include <cstdio>

#include "persistence/DataStream.h"
#include "platform/anim/Animation.h"
#include "skins/SkinDatabase.h"
#include "ui/SafeAreaDetection.h"
#include "ui/SafeAreaPanel.h"
#include "ui/UiDriver.h"

using namespace ui_paths;

namespace {
// Formats a distance the way the labels print it, so expected and shown text can be compared as
// strings: 12.34 gives "12.3". The caller appends the " m".
std::string OneDecimal(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", static_cast<double>(v));
    return buf;
}
}  // namespace

// Gives every test its own UiDriver, and with it a fresh temporary data directory, so coins, skins
// and progress don't leak from one test to the next. No world exists until Launch, or Open
// followed by Load; touching the scene before that dereferences a null pointer.
class UiScenario : public ::testing::Test {
protected:
    UiDriver d;
};

TEST_F(UiScenario, TutorialShowsOnTheFirstLaunchOnly) {
    d.Launch();
    EXPECT_TRUE(d.Shown("Canvas/Tutorial"));
    // It covers the menu: nothing under it can be pressed.
    Button* play = d.Ui().FindButton("Play");
    ASSERT_NE(play, nullptr);
    // FindButton still returns Play while the panel covers it, so finding it proves nothing about
    // touch. The hit test at its centre tells which button a finger there would really reach.
    EXPECT_NE(d.Ui().ButtonAt(play->GetComponent<RectTransform>()->ScreenRect().Center()), play);
    d.Tap("Got it");
    EXPECT_FALSE(d.Shown("Canvas/Tutorial"));

    // Launching again rebuilds the world on the same data directory, so the panel can stay away
    // only because its dismissal was stored.
    d.Launch();
    EXPECT_FALSE(d.Shown("Canvas/Tutorial"));
}

TEST_F(UiScenario, LevelThreeOpensOnlyOnceLevelTwoIsWon) {
    d.Launch();
    d.DismissTutorial();
    d.Tap("Levels");
    EXPECT_FALSE(d.Shown(kMainMenu));
    EXPECT_TRUE(d.Shown(kBiomeMenu));
    d.Tap("Earth");
    EXPECT_TRUE(d.Shown(kLevelMenu));
    EXPECT_TRUE(d.ButtonAt(kLevels + "1")->Interactable());
    EXPECT_FALSE(d.ButtonAt(kLevels + "2")->Interactable());
    EXPECT_FALSE(d.ButtonAt(kLevels + "3")->Interactable());
    // FindButton passes over buttons that aren't interactable. Level 3's button exists, as the
    // lookup by path above shows, yet a player couldn't tap it.
    EXPECT_EQ(d.Ui().FindButton("3"), nullptr);
    d.Tap("1");
    EXPECT_TRUE(d.Shown(kMainMenu));

    // Winning level 1 opens level 2 only.
    d.StartRun();
    d.WinRun();
    ASSERT_TRUE(d.Shown(kPassed));
    d.Tap("Menu");
    d.Seconds(0.5f);  // the menu slides back in
    EXPECT_EQ(d.Text(kLevelText), "Earth\nLevel 2");
    d.Tap("Levels");
    d.Tap("Earth");
    EXPECT_TRUE(d.ButtonAt(kLevels + "2")->Interactable());
    EXPECT_FALSE(d.ButtonAt(kLevels + "3")->Interactable());
    d.Tap("2");
    // Buttons count levels from 1 and the game counts from 0, so tapping "2" selects index 1.
    EXPECT_EQ(d.Game().CurrentLevel(), 1);

    d.StartRun();
    d.WinRun();
    ASSERT_TRUE(d.Shown(kPassed));
    d.Tap("Menu");
    d.Seconds(0.5f);  // the menu slides back in
    d.Tap("Levels");
    d.Tap("Earth");
    EXPECT_TRUE(d.ButtonAt(kLevels + "3")->Interactable());
    EXPECT_FALSE(d.ButtonAt(kLevels + "4")->Interactable());
}

// One starting balance and whether Desert can be bought with it. The test expects a balance of 0
// after a purchase, which holds because the successful case starts with exactly the price; a case
// with 6000 coins would need a different expectation.
struct PurchaseCase {
    int coins;
    bool bought;
    friend void PrintTo(const PurchaseCase& c, std::ostream* os) { *os << c.coins << " coins"; }
};

class BiomePurchase : public UiScenario, public ::testing::WithParamInterface<PurchaseCase> {};

TEST_P(BiomePurchase, DesertCostsFiveThousand) {
    const PurchaseCase c = GetParam();
    // Open and Load are called separately so that the coins are already stored when the scene
    // loads and reads them.
    d.Open();
    Prefs::SetInt(PrefKeys::PlayerCoins, c.coins);
    d.Load();
    d.DismissTutorial();
    d.Tap("Levels");
    // Played searches all recorded events, so earlier ones are cleared to make sure a "Purchase"
    // sound can come only from the tap on Desert.
    Audio::Device().ClearEvents();
    SceneObject* desert = d.At(kWorlds + "Desert");
    d.Tap("Desert");

    // Either way the player stays on the biome menu.
    EXPECT_TRUE(d.Shown(kBiomeMenu));
    EXPECT_FALSE(d.Shown(kLevelMenu));
    EXPECT_EQ(Prefs::GetInt(PrefKeys::PlayerCoins), c.bought ? 0 : c.coins);
    // Child 0 is the lock overlay. ActiveSelf reads the overlay's own flag, whatever the state of
    // the menus above it.
    EXPECT_EQ(desert->GetTransform().Child(0)->Owner()->ActiveSelf(), !c.bought);
    EXPECT_EQ(desert->GetComponent<Image>()->GetSprite()->name, c.bought ? "biome_Desert" : "biome_Desert_locked");
    EXPECT_EQ(UiDriver::Played("Purchase"), c.bought);
    EXPECT_EQ(d.Text(kCoinText), std::to_string(c.bought ? 0 : c.coins));

    // The first tap at most buys the world; a second one opens its levels. With 4999 coins the
    // second tap is refused just like the first.
    d.Tap("Desert");
    EXPECT_EQ(d.Shown(kLevelMenu), c.bought);
    if (!c.bought) return;
    // Browsing a world changes nothing until one of its levels is chosen.
    EXPECT_EQ(d.Game().CurrentBiome(), "Earth");
    d.Tap("1");
    EXPECT_EQ(d.Game().CurrentBiome(), "Desert");
    EXPECT_EQ(d.Text(kLevelText), "Desert\nLevel 1");

    // Bought for good: the next launch opens it straight away.
    d.Launch();
    d.Tap("Levels");
    // The relaunch destroyed the old scene and the object "desert" points to, so the world has to
    // be looked up again.
    SceneObject* again = d.At(kWorlds + "Desert");
    EXPECT_FALSE(again->GetTransform().Child(0)->Owner()->ActiveSelf());
    EXPECT_EQ(again->GetComponent<Image>()->GetSprite()->name, "biome_Desert");
    d.Tap("Desert");
    EXPECT_TRUE(d.Shown(kLevelMenu));
    EXPECT_EQ(Prefs::GetInt(PrefKeys::PlayerCoins), 0);
}

// The two sides of the price limit: one coin short is refused, the exact price is accepted.
INSTANTIATE_TEST_SUITE_P(Coins, BiomePurchase, ::testing::Values(PurchaseCase{4999, false}, PurchaseCase{5000, true}));

TEST_F(UiScenario, EveryLockedBiomeShowsItsPriceOnItsOverlay) {
    d.Launch();
    d.DismissTutorial();
    d.Tap("Levels");
    const std::pair<const char*, const char*> prices[] = {
        {"Desert", "5000"}, {"Fossil", "10000"}, {"Candy", "15000"}, {"Egypt", "20000"}, {"Racing", "30000"}};
    for (const auto& [biome, price] : prices) {
        SceneObject* lock = d.At(kWorlds + biome)->GetTransform().Child(0)->Owner();
        EXPECT_TRUE(lock->ActiveInHierarchy()) << biome;
        EXPECT_EQ(d.Text(kWorlds + biome + "/Lock/Price Tag/Price"), price) << biome;
    }
}

TEST_F(UiScenario, PlayShowsZeroThenTheDistanceInMetres) {
    d.Launch();
    d.DismissTutorial();
    // Play is tapped directly because StartRun would also wait for the ball to roll, and the
    // checks below need the moment before play begins.
    d.Tap("Play");
    EXPECT_TRUE(d.Shown(kGameplay));
    EXPECT_EQ(d.Text(kHudDistance), "0.0 m");
    EXPECT_FALSE(d.Game().IsPlaying());
    d.Seconds(2.0f);
    ASSERT_TRUE(d.Game().IsPlaying());
    const std::string shown = d.Text(kHudDistance);
    // Guards the substr below: with fewer than two characters, size() - 2 would wrap around and
    // substr would throw.
    ASSERT_GE(shown.size(), 2u);
    EXPECT_EQ(shown.substr(shown.size() - 2), " m");
    EXPECT_GT(d.Pc().Distance(), 0.0f);
    EXPECT_NE(shown, "0.0 m");
}

// Level 6 of Earth has traps to run into.
class TrapLevel : public UiScenario {
protected:
    // Stores the progress between Open and Load, so the scene starts from it. The resume point
    // counts from 0, so 5 means level 6.
    void SetUp() override {
        d.Open();
        StoreResumePoint("Earth", 5);
        Prefs::SetInt(PrefKeys::FirstRun, 1);
        d.Load();
    }
};

TEST_F(TrapLevel, ALostRunShowsLevelFailedWithTheDistance) {
    d.StartRun(1.0f);
    d.LoseRun();
    ASSERT_TRUE(d.Shown(kFailed));
    EXPECT_FALSE(d.Shown(kGameplay));
    EXPECT_FALSE(d.Game().IsPlaying());
    EXPECT_EQ(d.Text(kLoseDistance), OneDecimal(d.Pc().Distance()) + " m");
    // The clip may still be running or already be over when LoseRun returns, so either a playing
    // clip or a clip time above zero counts as proof that it was started.
    EXPECT_TRUE(d.At(kFailed)->GetComponent<Animation>()->IsPlaying("Level_Failed") ||
                d.At(kFailed)->GetComponent<Animation>()->ClipTime("Level_Failed") > 0);
}

TEST_F(TrapLevel, MenuAfterALossShowsTheCurrentLevelInTheLabel) {
    EXPECT_EQ(d.Text(kLevelText), "Earth\nLevel 6");
    d.StartRun();
    d.LoseRun();
    ASSERT_TRUE(d.Shown(kFailed));
    // Moved behind the label's back: the menu names it all the same.
    d.Game().CurrentLevel(6);
    d.Tap("Menu");
    d.Seconds(0.5f);  // the menu slides back in
    EXPECT_FALSE(d.Shown(kFailed));
    EXPECT_TRUE(d.Shown(kMainMenu));
    EXPECT_EQ(d.Text(kLevelText), "Earth\nLevel 7");
}

TEST_F(UiScenario, AWonRunShowsLevelPassedTheStarsAndTheCoins) {
    d.Launch();
    d.StartRun(1.0f);
    d.Pc().Coin(300);
    // Taken before the ball is moved onto the hole, as the star count below is worked out from the
    // distance rolled until then.
    const float distance = d.Pc().Distance();
    d.RollOnto("Hole");
    // WinRun would wait 1.2 seconds. This shorter wait lands just after the end routine's half
    // second, when the panel is up but Next hasn't appeared yet.
    d.Seconds(0.55f);
    ASSERT_TRUE(d.Shown(kPassed));
    EXPECT_EQ(d.Text(kScore), "300");
    EXPECT_EQ(d.Text("Canvas/Level Passed/Card/Distance Passed"), OneDecimal(d.Pc().Distance()) + " m");
    EXPECT_FALSE(d.Shown("Canvas/Level Passed/Card/Next"));
    d.Seconds(1.5f);
    EXPECT_TRUE(d.Shown("Canvas/Level Passed/Card/Next"));
    const int stars = d.Game().CalculateStar(distance, 1);
    for (int i = 1; i <= 3; ++i) {
        const std::string star = "Canvas/Level Passed/Card/Stars/Slot " + std::to_string(i) + "/Star " + std::to_string(i);
        // Stars are shown by scale, not by being switched on or off: with two stars earned, the
        // first two must have scale 1 and the third scale 0.
        EXPECT_FLOAT_EQ(d.At(star)->GetTransform().LocalScale().x, i <= stars ? 1.0f : 0.0f) << star;
    }
    if (stars > 0) {
        EXPECT_TRUE(UiDriver::Played("Star"));
    }
}

TEST_F(UiScenario, MenuAfterAWinShowsTheNextLevel) {
    d.Launch();
    d.StartRun();
    d.WinRun();
    ASSERT_TRUE(d.Shown(kPassed));
    // The label can be read while its menu is hidden. It still names the level just won; tapping
    // Menu brings it up to date.
    EXPECT_EQ(d.Text(kLevelText), "Earth\nLevel 1");
    d.Tap("Menu");
    d.Seconds(0.5f);  // the menu slides back in
    EXPECT_TRUE(d.Shown(kMainMenu));
    EXPECT_FALSE(d.Shown(kGameplay));
    EXPECT_EQ(d.Text(kLevelText), "Earth\nLevel 2");
}

TEST_F(UiScenario, NextIsHiddenAfterTheLastLevelOfABiome) {
    d.Open();
    Prefs::SetInt(PrefKeys::FirstRun, 1);
    // Index 8 is Earth's ninth level.
    StoreResumePoint("Earth", 8);
    d.Load();
    d.StartRun();
    d.WinRun();
    ASSERT_TRUE(d.Shown(kPassed));
    // Next appears late even after an ordinary win, so checking at once would pass for the wrong
    // reason.
    d.Seconds(1.5f);
    EXPECT_FALSE(d.Shown("Canvas/Level Passed/Card/Next"));
    EXPECT_TRUE(d.Ui().FindButton("Replay") != nullptr);
}

TEST_F(UiScenario, TheShopsFirstOpeningStoresZerosAndShowsTheWornSkin) {
    d.Launch();
    d.DismissTutorial();
    d.Tap("Shop");
    ASSERT_TRUE(d.Shown(kShop));
    // HasKey tells a stored zero from a key that was never written, which the value alone might
    // not.
    EXPECT_TRUE(Prefs::HasKey(PrefKeys::CurrentSkin));
    EXPECT_TRUE(Prefs::HasKey(PrefKeys::PlayerCoins));
    EXPECT_EQ(Prefs::GetInt(PrefKeys::CurrentSkin), 0);
    EXPECT_EQ(Prefs::GetInt(PrefKeys::PlayerCoins), 0);
    EXPECT_EQ(d.Text("Canvas/Shop/Safe Area/Top Bar/Coins/Coin Text"), "0");
    EXPECT_EQ(d.Text(kBuyLabel), "Selected");
    EXPECT_FALSE(d.ButtonAt("Canvas/Shop/Panel/Buy Button")->Interactable());
    // The preview ball lives outside the Canvas, so hiding the shop panel doesn't hide it by
    // itself; that is why its absence is checked separately after Close.
    EXPECT_TRUE(d.Shown("Shop Preview/Ball"));
    EXPECT_TRUE(d.Shown(kShopContent + "/0/Focus Frame"));
    EXPECT_FALSE(d.Shown(kShopContent + "/1/Focus Frame"));

    d.Tap("Close");
    EXPECT_FALSE(d.Shown(kShop));
    EXPECT_FALSE(d.Shown("Shop Preview"));
    EXPECT_TRUE(d.Shown(kMainMenu));
}

TEST_F(UiScenario, BuyingASkinWithExactlyItsPriceLeavesZero) {
    d.Open();
    Prefs::SetInt(PrefKeys::FirstRun, 1);
    d.Load();
    DataStream* ds = DataStream::Instance();
    ASSERT_NE(ds, nullptr);
    // Picks the first skin not yet owned and reads its price from the database, so the test
    // survives changes to the catalogue. If every skin were unlocked, id would stay -1 and the
    // assertion would stop the test.
    int id = -1;
    for (const auto& skin : SkinDatabase::Instance()->Skins())
        if (!ds->unlockedSkins.Contains(skin.ID())) {
            id = skin.ID();
            break;
        }
    ASSERT_GE(id, 0);
    const int price = SkinDatabase::Instance()->FetchSkinByID(id)->Value();
    Prefs::SetInt(PrefKeys::PlayerCoins, price);

    d.Tap("Shop");
    // Shop cells go by their skin's id. This tap only selects the skin; the coins are spent by the
    // tap on Buy.
    d.Tap(std::to_string(id));
    EXPECT_EQ(d.Text(kBuyLabel), "Buy");
    ASSERT_TRUE(d.ButtonAt("Canvas/Shop/Panel/Buy Button")->Interactable());
    Audio::Device().ClearEvents();
    d.Tap("Buy");

    EXPECT_EQ(Prefs::GetInt(PrefKeys::PlayerCoins), 0);
    EXPECT_EQ(Prefs::GetInt(PrefKeys::CurrentSkin), id);
    EXPECT_EQ(d.Text("Canvas/Shop/Safe Area/Top Bar/Coins/Coin Text"), "0");
    EXPECT_FALSE(d.Shown(kShopContent + "/" + std::to_string(id) + "/Price Tag"));
    EXPECT_TRUE(d.Shown(kShopContent + "/" + std::to_string(id) + "/Focus Frame"));
    EXPECT_EQ(d.Text(kBuyLabel), "Selected");
    EXPECT_TRUE(UiDriver::Played("Purchase"));
    EXPECT_TRUE(ds->unlockedSkins.Contains(id));

    // Back in the menu the coin total follows the purchase.
    d.Tap("Close");
    EXPECT_EQ(d.Text(kCoinText), "0");
}

TEST_F(UiScenario, TheSoundButtonSwitchesItsPictureBackAndForth) {
    d.Launch();
    d.DismissTutorial();
    Image* picture = d.At("Canvas/Main Menu/Safe Area/Top Bar/Sound Badge/Sound/Icon")->GetComponent<Image>();
    EXPECT_EQ(picture->GetSprite()->name, "sound_on");
    d.Tap("Sound");
    EXPECT_EQ(picture->GetSprite()->name, "sound_off");
    d.Tap("Sound");
    EXPECT_EQ(picture->GetSprite()->name, "sound_on");
}

// ---- safe area --------------------------------------------------------------

struct SafeCase {
    const char* name;
    int width, height;
    // In pixels: left, bottom, width, height.
    ScreenRect safe;
    // Expected anchors in the order min x, min y, max x, max y, as fractions of the screen. For
    // the notch case, min y is 80 / 2340 = 0.0342 and max y is (80 + 2160) / 2340 = 0.9573.
    float anchors[4];
    friend void PrintTo(const SafeCase& c, std::ostream* os) { *os << c.name; }
};

// AnchorsFor is plain arithmetic on its arguments, so these cases need no scene and no UiDriver.
class SafeAreaAnchors : public ::testing::TestWithParam<SafeCase> {};

TEST_P(SafeAreaAnchors, FollowTheSafeRectangle) {
    const SafeCase c = GetParam();
    float a[4];
    SafeAreaPanel::AnchorsFor(c.safe, c.width, c.height, a);
    // The tolerance is half a unit in the fourth decimal, enough for expected values rounded to
    // four places.
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(a[i], c.anchors[i], 5e-5f) << c.name << " value " << i;
}

// The lambda turns the case names into test names, which GoogleTest limits to letters, digits and
// underscores; they must also be unique.
INSTANTIATE_TEST_SUITE_P(
    Screens, SafeAreaAnchors,
    ::testing::Values(SafeCase{"notch_and_home_bar", 1080, 2340, {0, 80, 1080, 2160}, {0, 0.0342f, 1, 0.9573f}},
                      SafeCase{"whole_screen", 1080, 1920, {0, 0, 1080, 1920}, {0, 0, 1, 1}},
                      SafeCase{"left_cut_out", 2340, 1080, {90, 0, 2160, 1080}, {0.03846f, 0, 0.96154f, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UiScenario, SafeAreaPanelsFollowAChangeWhileEnabledOnly) {
    Screen::SetWhole(1080, 2340);
    d.Open();
    // Set again after Open, so the panels are first fitted to a whole 1080 x 2340 screen even if
    // building the world touches the screen size.
    Screen::SetWhole(1080, 2340);
    d.Load();
    d.DismissTutorial();
    RectTransform* menu = d.At("Canvas/Main Menu/Safe Area")->GetComponent<RectTransform>();
    EXPECT_EQ(menu->AnchorMin(), glm::vec2(0, 0));
    EXPECT_EQ(menu->AnchorMax(), glm::vec2(1, 1));

    // The biome menu's panel is created, then switched off with its menu.
    d.Tap("Levels");
    d.Tap("Back");
    RectTransform* biome = d.At("Canvas/Biome Menu/Safe Area")->GetComponent<RectTransform>();
    ASSERT_TRUE(d.Shown(kMainMenu));

    Screen::Set(1080, 2340, {0, 80, 1080, 2160});
    d.Frames(1);
    EXPECT_NEAR(menu->AnchorMin().y, 0.0342f, 5e-5f);
    EXPECT_NEAR(menu->AnchorMax().y, 0.9573f, 5e-5f);
    // The biome panel was inactive during the change, so it keeps the anchors of the whole screen.
    EXPECT_EQ(biome->AnchorMin(), glm::vec2(0, 0));
    EXPECT_EQ(biome->AnchorMax(), glm::vec2(1, 1));

    // Enabling does not refit it; only the next change does.
    d.Tap("Levels");
    EXPECT_EQ(biome->AnchorMax(), glm::vec2(1, 1));
    // The height differs from the previous 2160, so this counts as a new change. The top edge is
    // now 80 + 2100 = 2180, giving a max y of 2180 / 2340, about 0.9316.
    Screen::Set(1080, 2340, {0, 80, 1080, 2100});
    d.Frames(1);
    EXPECT_NEAR(biome->AnchorMax().y, 2180.0f / 2340.0f, 5e-5f);
    EXPECT_NEAR(biome->AnchorMin().y, 80.0f / 2340.0f, 5e-5f);
    // The screen settings are static and outlive this test's driver, so the notched screen is
    // replaced before the next test runs.
    Screen::SetWhole(540, 960);
}
