// A purchase or a reward is all or nothing across a crash. A child process
// plays up to a skin purchase, a world purchase or a won run with its
// double-coin reward, and is killed at the first, the second, ... write that
// reaches the disk (the crash seam of the atomic writer and the preferences),
// until it gets through without being killed. After each kill the game is
// launched again: every file must decode and the coins must agree with what
// is owned.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <functional>
#include <string>

#include "persistence/DataStream.h"
#include "platform/io/CrashPoint.h"
#include "platform/io/File.h"
#include "platform/serial/Nrbf.h"
#include "skins/SkinDatabase.h"
#include "ui/UiDriver.h"

namespace {
namespace fs = std::filesystem;

// Runs play in a child armed to die at write point n. True when it was
// killed there, false when it got to the end first.
bool KilledAt(long n, const std::function<void(UiDriver&)>& setUp, const std::function<void(UiDriver&)>& play,
              UiDriver& d) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        d.Launch();
        setUp(d);
        CrashPoint::Arm(n);
        play(d);
        ::_exit(::testing::Test::HasFailure() ? 2 : 0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (WIFSIGNALED(status)) {
        EXPECT_EQ(WTERMSIG(status), SIGKILL);
        return true;
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child failed at point " << n;
    return false;
}

// Every save file there decodes, none was kept aside, no save waits.
void ExpectEveryFileWhole(UiDriver& d) {
    for (const std::string& f : DataStream::FileNames()) {
        const std::string path = d.World().SavePath(f);
        auto bytes = File::ReadBytes(path);
        ASSERT_TRUE(bytes) << f;
        EXPECT_NO_THROW(ReadNrbf(*bytes)) << f;
        EXPECT_FALSE(fs::exists(path + ".damaged")) << f;
        EXPECT_FALSE(Prefs::HasKey(PrefKeys::PendingSave(f))) << f;
    }
}

struct Outcome {
    int coins;
    bool owned;
};

// Kills the child at every write point of play in turn; after each kill the
// next launch must show one of the allowed outcomes.
void CrashAtEveryPoint(const std::function<void(UiDriver&)>& setUp, const std::function<void(UiDriver&)>& play,
                       const std::function<bool(UiDriver&)>& owned, const std::vector<Outcome>& allowed) {
    long points = 0;
    for (long n = 1; n < 100; ++n) {
        UiDriver d;
        d.Launch();  // a first launch writes the starting files
        d.DismissTutorial();
        d.Close();   // no store is open while the child plays
        if (!KilledAt(n, setUp, play, d)) break;
        ++points;
        d.Launch();
        SCOPED_TRACE("killed at write point " + std::to_string(n));
        ExpectEveryFileWhole(d);
        const Outcome now{Prefs::GetInt(PrefKeys::PlayerCoins), owned(d)};
        bool ok = false;
        for (const Outcome& o : allowed) ok = ok || (o.coins == now.coins && o.owned == now.owned);
        EXPECT_TRUE(ok) << "coins " << now.coins << ", owned " << now.owned;
        if (::testing::Test::HasFailure()) return;
    }
    EXPECT_GE(points, 3) << "the seam must see the purchase's writes";
}

int FirstUnownedSkin() {
    DataStream* ds = DataStream::Instance();
    for (const auto& skin : SkinDatabase::Instance()->Skins())
        if (!ds->unlockedSkins.Contains(skin.ID())) return skin.ID();
    return -1;
}

TEST(PurchaseCrash, ASkinIsPaidForExactlyWhenItIsOwned) {
    int id = -1, price = 0;
    auto setUp = [&](UiDriver& d) {
        id = FirstUnownedSkin();
        price = SkinDatabase::Instance()->FetchSkinByID(id)->Value();
        Prefs::SetInt(PrefKeys::PlayerCoins, 1234 + price);
        d.Tap("Shop");
        d.Tap(std::to_string(id));
    };
    auto play = [](UiDriver& d) { d.Tap("Buy"); };
    {
        // The id and price the child will see.
        UiDriver probe;
        probe.Launch();
        id = FirstUnownedSkin();
        price = SkinDatabase::Instance()->FetchSkinByID(id)->Value();
    }
    const int skin = id;
    CrashAtEveryPoint(
        setUp, play, [skin](UiDriver&) { return DataStream::Instance()->unlockedSkins.Contains(skin); },
        {{1234 + price, false}, {1234, true}});
}

TEST(PurchaseCrash, AWorldIsPaidForExactlyWhenItIsOwned) {
    auto setUp = [](UiDriver& d) {
        Prefs::SetInt(PrefKeys::PlayerCoins, 5600);
        d.Tap("Levels");
    };
    auto play = [](UiDriver& d) { d.Tap("Desert"); };
    CrashAtEveryPoint(
        setUp, play, [](UiDriver&) { return DataStream::Instance()->biomeLock.Contains("Desert"); },
        {{5600, false}, {600, true}});
}

TEST(PurchaseCrash, AWonRunAndItsDoubleCoinsAreCreditedWithTheLevelTheyBelongTo) {
    auto setUp = [](UiDriver& d) {
        Prefs::SetInt(PrefKeys::PlayerCoins, 100);
        d.StartRun();
        d.Pc().Coin(300);
    };
    auto play = [](UiDriver& d) {
        d.WinRun();
        d.Pc().Coin(300);  // what the count-up credits again
        d.Game().DoubleCoinAdDFnc();
        d.Seconds(2.0f);
    };
    // "Owned" here is the next level being open.
    CrashAtEveryPoint(
        setUp, play, [](UiDriver&) { return DataStream::Instance()->earthLevelLockData[1]; },
        {{100, false}, {400, true}, {700, true}});
}

// Coins stop at the largest int wherever they are added.
TEST(PurchaseCrash, CoinsNearTheLargestIntSaturate) {
    UiDriver d;
    d.Open();
    Prefs::SetInt(PrefKeys::FirstRun, 1);
    Prefs::SetInt(PrefKeys::PlayerCoins, 2147483600);
    d.Load();
    d.StartRun();
    d.Pc().Coin(500);
    d.WinRun();
    EXPECT_EQ(Prefs::GetInt(PrefKeys::PlayerCoins), INT_MAX);
    d.Pc().Coin(500);
    d.Game().DoubleCoinAdDFnc();
    d.Seconds(2.0f);
    EXPECT_EQ(Prefs::GetInt(PrefKeys::PlayerCoins), INT_MAX);
}
}  // namespace
