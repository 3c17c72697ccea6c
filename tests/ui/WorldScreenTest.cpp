// What the menus tell and offer a player: the coin balance beside the worlds
// (and after a purchase, what is left), on a locked level a lock with the
// level whose win opens it, and on a gifted skin the choice to wear it.
#include <gtest/gtest.h>

#include <string>

#include "persistence/PrefKeys.h"
#include "platform/prefs/Prefs.h"
#include "skins/SkinManager.h"
#include "ui/UiDriver.h"

namespace {
const std::string kWorldCoins = "Canvas/Biome Menu/Safe Area/Top Bar/Coins/Coin Text";
const std::string kLevels = "Canvas/Level Menu/Safe Area/Levels/";

TEST(WorldScreen, ShowsTheCoinBalanceAndWhatIsLeftAfterBuyingAWorld) {
    UiDriver d;
    d.Open();
    Prefs::SetInt(PrefKeys::PlayerCoins, 6200);
    d.Load();
    d.DismissTutorial();
    d.Tap("Levels");
    ASSERT_TRUE(d.Shown("Canvas/Biome Menu"));
    EXPECT_EQ(d.Text(kWorldCoins), "6200");
    d.Tap("Desert");  // 5000 coins
    d.Frames(1);
    EXPECT_EQ(d.Text(kWorldCoins), "1200");
}

TEST(LevelScreen, ALockedLevelShowsALockAndTheLevelThatOpensIt) {
    UiDriver d;
    d.Launch();
    d.DismissTutorial();
    d.Tap("Levels");
    d.Tap("Earth");
    d.Frames(2);
    ASSERT_TRUE(d.Shown("Canvas/Level Menu"));
    // A fresh game: level 1 is open, the rest wait for the one before.
    EXPECT_FALSE(d.Shown(kLevels + "1/Lock"));
    for (int level = 2; level <= 9; ++level) {
        const std::string lock = kLevels + std::to_string(level) + "/Lock";
        ASSERT_TRUE(d.Shown(lock)) << "level " << level;
        EXPECT_TRUE(d.Shown(lock + "/Lock Icon"));
        EXPECT_EQ(d.Text(lock + "/Hint"), "Win " + std::to_string(level - 1) + " first");
    }
    // Winning level 1 opens level 2: its lock goes.
    d.Tap("1");
    d.StartRun();
    d.WinRun();
    d.Tap("Menu");
    d.Seconds(1);
    d.Tap("Levels");
    d.Tap("Earth");
    d.Frames(2);
    EXPECT_FALSE(d.Shown(kLevels + "2/Lock"));
    EXPECT_TRUE(d.Shown(kLevels + "3/Lock"));
}
}  // namespace

namespace {
// The fifth win gifts a skin; the panel's choice decides what the ball wears.
struct GiftCase {
    const char* button;
    bool wears;
    friend void PrintTo(const GiftCase& c, std::ostream* os) { *os << c.button; }
};

class GiftPanel : public ::testing::TestWithParam<GiftCase> {};

TEST_P(GiftPanel, WearItPutsTheGiftedSkinOnAndGreatKeepsTheBallAsItIs) {
    UiDriver d;
    d.Open();
    Prefs::SetInt(PrefKeys::FirstRun, 1);
    Prefs::SetInt(PrefKeys::WinCount, 4);
    d.Load();
    const int worn = Prefs::GetInt(PrefKeys::CurrentSkin);
    d.StartRun();
    d.WinRun();
    ASSERT_TRUE(d.Shown("Canvas/Gift Panel"));
    const int gifted = SkinManager::Instance()->Gifted();
    ASSERT_GE(gifted, 0);
    ASSERT_NE(gifted, worn);
    ASSERT_TRUE(d.Tap(GetParam().button));
    EXPECT_FALSE(d.Shown("Canvas/Gift Panel"));
    EXPECT_EQ(Prefs::GetInt(PrefKeys::CurrentSkin), GetParam().wears ? gifted : worn);
}

INSTANTIATE_TEST_SUITE_P(Gift, GiftPanel, ::testing::Values(GiftCase{"Wear it", true}, GiftCase{"Great!", false}));
}  // namespace
