// What a purchase or a win changes is kept whole or not at all when the disk
// is full, and kept whole for the next launch when another program holds the
// preferences for longer than the session (or the game is killed meanwhile).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "persistence/PrefsHolder.h"
#include "persistence/DataStream.h"
#include "platform/io/File.h"
#include "platform/serial/Nrbf.h"
#include "skins/SkinDatabase.h"
#include "ui/UiDriver.h"

namespace {
namespace fs = std::filesystem;

// Runs body in a child process and reports its checks through the exit.
// The child exits 3 for "cannot be tried here", with the reason on stderr.
void InChild(const std::function<void()>& body) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        body();
        ::_exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << "the child died";
    if (WEXITSTATUS(status) == 3) GTEST_SKIP() << "no mount namespace for a small file system here";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the checks failed in the child (see above)";
}

bool WriteText(const std::string& path, const std::string& text) {
    std::ofstream out(path);
    out << text;
    return static_cast<bool>(out);
}

// Gives this (single-threaded, forked) process a mount table of its own, as
// root or through a user namespace, so a small file system can be mounted.
bool OwnMountTable() {
    const uid_t uid = ::getuid();
    const gid_t gid = ::getgid();
    if (::unshare(CLONE_NEWNS) != 0) {
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
        WriteText("/proc/self/setgroups", "deny");
        if (!WriteText("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1")) return false;
        if (!WriteText("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1")) return false;
    }
    return ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

// A small file system whose free space is set by a filler file.
class SmallDisk {
public:
    bool Mount() {
        std::string tmpl = (fs::temp_directory_path() / "globetrot-disk-XXXXXX").string();
        if (!::mkdtemp(tmpl.data())) return false;
        root_ = tmpl;
        if (!OwnMountTable() || ::mount("tmpfs", root_.c_str(), "tmpfs", 0, "size=4m") != 0) return false;
        ::setenv("TMPDIR", root_.c_str(), 1);  // every data folder made from here on lives on it
        return true;
    }
    // Fills the disk up to `blocks` free 4 KB blocks.
    void LeaveFree(int blocks) {
        const std::string filler = root_ + "/filler";
        const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        static const char page[4096] = {};
        long long size = 0;
        while (::write(fd, page, sizeof page) == static_cast<ssize_t>(sizeof page)) size += 4096;
        ASSERT_EQ(::ftruncate(fd, size - 4096LL * blocks), 0);
        ::close(fd);
    }
    void Empty() { fs::remove(root_ + "/filler"); }

private:
    std::string root_;
};

// Every save decodes and no save waits; then gives the coins.
int CoinsAfterRelaunch(UiDriver& d) {
    d.Close();
    d.Launch();
    for (const std::string& f : DataStream::FileNames()) {
        const auto bytes = File::ReadBytes(d.World().SavePath(f));
        EXPECT_TRUE(bytes) << f;
        if (bytes) {
            EXPECT_NO_THROW(ReadNrbf(*bytes)) << f;
        }
        EXPECT_FALSE(Prefs::HasKey(PrefKeys::PendingSave(f))) << f;
    }
    return Prefs::GetInt(PrefKeys::PlayerCoins);
}

bool Told() {
    for (const LogLine& l : Log::Lines())
        if (l.text.find("Storage full") != std::string::npos) return true;
    return false;
}

struct Case {
    const char* name;
    std::function<void(UiDriver&)> setUp;  // with the disk roomy
    std::function<void(UiDriver&)> act;    // with the disk nearly full
    // After a launch with room again: did the change take, and do the coins agree?
    std::function<bool(UiDriver&, int coins, bool& took)> agrees;
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

int FirstUnownedSkin() {
    for (const auto& skin : SkinDatabase::Instance()->Skins())
        if (!DataStream::Instance()->unlockedSkins.Contains(skin.ID())) return skin.ID();
    return -1;
}

std::vector<Case> Cases() {
    static int skin = -1, price = 0;
    return {
        {"skinPurchase",
         [](UiDriver& d) {
             skin = FirstUnownedSkin();
             price = SkinDatabase::Instance()->FetchSkinByID(skin)->Value();
             Prefs::SetInt(PrefKeys::PlayerCoins, 5000);
             d.Tap("Shop");
             d.Tap(std::to_string(skin));
         },
         [](UiDriver& d) { d.Tap("Buy"); },
         [](UiDriver&, int coins, bool& took) {
             took = DataStream::Instance()->unlockedSkins.Contains(skin);
             return coins == (took ? 5000 - price : 5000);
         }},
        {"worldPurchase",
         [](UiDriver& d) {
             Prefs::SetInt(PrefKeys::PlayerCoins, 5600);
             d.Tap("Levels");
         },
         [](UiDriver& d) { d.Tap("Desert"); },
         [](UiDriver&, int coins, bool& took) {
             took = DataStream::Instance()->biomeLock.Contains("Desert");
             return coins == (took ? 600 : 5600);
         }},
        {"fifthWinWithItsGift",
         [](UiDriver& d) {
             Prefs::SetInt(PrefKeys::PlayerCoins, 100);
             Prefs::SetInt(PrefKeys::WinCount, 4);
             d.Close();
             d.Launch();
             d.StartRun();
             d.Pc().Coin(300);
         },
         [](UiDriver& d) { d.WinRun(); },
         [](UiDriver&, int coins, bool& took) {
             DataStream* ds = DataStream::Instance();
             took = ds->earthLevelLockData[1];
             const int wins = Prefs::GetInt(PrefKeys::WinCount);
             const bool gifted = ds->unlockedSkins.Items().size() == 2;
             const bool resumes = Prefs::GetInt(PrefKeys::LatestLevel) == (took ? 1 : 0);
             return coins == (took ? 400 : 100) && wins == (took ? 5 : 4) && gifted == took && resumes;
         }},
    };
}

class DiskFull : public ::testing::TestWithParam<Case> {};

// At each number of free blocks from none up, the change is kept whole or
// not at all; when not, the player is told.
TEST_P(DiskFull, KeepsTheCoinsAndTheItemTogether) {
    const Case c = GetParam();
    InChild([&] {
        SmallDisk disk;
        if (!disk.Mount()) {
            std::perror("mounting a small file system");
            ::_exit(3);
        }
        bool tookOnce = false;
        for (int free = 0; free <= 12; ++free) {
            SCOPED_TRACE(std::to_string(free) + " free blocks");
            UiDriver d;
            d.Launch();
            d.DismissTutorial();
            c.setUp(d);
            Log::Clear();
            disk.LeaveFree(free);
            c.act(d);
            d.Seconds(1.0f);
            const bool told = Told();
            disk.Empty();
            bool took = false;
            const int coins = CoinsAfterRelaunch(d);
            EXPECT_TRUE(c.agrees(d, coins, took)) << "coins " << coins << ", took " << took;
            if (!took) {
                EXPECT_TRUE(told) << "a change that was not kept is told";
            }
            tookOnce = tookOnce || took;
            if (::testing::Test::HasFailure()) return;
        }
        EXPECT_TRUE(tookOnce) << "with enough room the change takes";
    });
}
INSTANTIATE_TEST_SUITE_P(ProgressKept, DiskFull, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

// A won run while the preferences are locked for longer than the session,
// ended by closing the game or by a kill: the next launch has the coins, the
// win count and the level together.
TEST(ProgressKept, AWinWhileThePreferencesStayLockedArrivesWholeAtTheNextLaunch) {
    for (const bool killed : {false, true}) {
        SCOPED_TRACE(killed ? "killed while locked" : "closed while locked");
        UiDriver d;
        d.Launch();
        d.DismissTutorial();
        Prefs::SetInt(PrefKeys::PlayerCoins, 100);
        Prefs::SetInt(PrefKeys::WinCount, 2);
        const std::string prefs = d.World().SavePath("files/prefs.sqlite");
        d.Close();

        PrefsHolder other(prefs);
        auto play = [&] {
            d.Launch();
            // The game shows what it knows: no tutorial again, the coins it had.
            EXPECT_FALSE(d.Shown("Canvas/Tutorial"));
            EXPECT_EQ(Prefs::GetInt(PrefKeys::PlayerCoins), 100);
            d.StartRun();
            d.Pc().Coin(300);
            d.WinRun();
            EXPECT_EQ(Prefs::GetInt(PrefKeys::PlayerCoins), 400);
        };
        if (killed) {
            const pid_t pid = ::fork();
            if (pid == 0) {
                play();
                if (::testing::Test::HasFailure()) ::_exit(1);
                ::kill(::getpid(), SIGKILL);
            }
            int status = 0;
            ::waitpid(pid, &status, 0);
            ASSERT_TRUE(WIFSIGNALED(status)) << "the child's checks failed (see above)";
        } else {
            play();
            d.Close();
        }
        other.Release();

        d.Launch();
        EXPECT_EQ(Prefs::GetInt(PrefKeys::PlayerCoins), 400);
        EXPECT_EQ(Prefs::GetInt(PrefKeys::WinCount), 3);
        EXPECT_EQ(Prefs::GetInt(PrefKeys::LatestLevel), 1);
        EXPECT_TRUE(DataStream::Instance()->earthLevelLockData[1]);
        EXPECT_FALSE(fs::exists(prefs + ".waiting")) << "applied once, then gone";
        d.Close();
        d.Launch();
        EXPECT_EQ(Prefs::GetInt(PrefKeys::PlayerCoins), 400) << "never applied twice";
    }
}

// A waiting file left behind after its changes were written (a kill between
// the two) is not applied again; an unreadable one is kept aside.
TEST(ProgressKept, AWaitingFileIsAppliedOnceAndAnUnreadableOneKeptAside) {
    UiDriver d;
    d.Launch();
    d.DismissTutorial();
    Prefs::SetInt(PrefKeys::PlayerCoins, 100);
    const std::string prefs = d.World().SavePath("files/prefs.sqlite");
    d.Close();
    {
        PrefsHolder other(prefs);
        d.Launch();
        Prefs::AddInt(PrefKeys::PlayerCoins, 50);
        d.Close();
        fs::copy_file(prefs + ".waiting", prefs + ".kept");
    }
    d.Launch();
    EXPECT_EQ(Prefs::GetInt(PrefKeys::PlayerCoins), 150);
    d.Close();
    fs::copy_file(prefs + ".kept", prefs + ".waiting");
    d.Launch();
    EXPECT_EQ(Prefs::GetInt(PrefKeys::PlayerCoins), 150);
    EXPECT_FALSE(fs::exists(prefs + ".waiting"));
    d.Close();

    ASSERT_TRUE(WriteText(prefs + ".waiting", "globetrot-waiting 1 00\nadd int x00 nonsense\n"));
    d.Launch();
    EXPECT_EQ(Prefs::GetInt(PrefKeys::PlayerCoins), 150);
    EXPECT_TRUE(fs::exists(prefs + ".waiting.damaged"));
}
}  // namespace

namespace {
void StoreRaw(const std::string& prefs, const std::string& value) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(prefs.c_str(), &db), SQLITE_OK);
    const std::string sql = "UPDATE prefs SET value = " + value + " WHERE key = 'PlayerCoins'";
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

// A coin total that another program or a hand edit left out of range: too
// big for an int reads as the largest, a negative one is shown and counted
// as 0 but stays stored until coins are next stored.
TEST(ProgressKept, ACoinTotalOutOfRangeIsReadAsTheNearestSensibleOne) {
    struct Row {
        const char* stored;
        int shown;
        int afterWin;  // a won run with 300 coins
    };
    for (const Row& r : {Row{"9999999999", INT_MAX, INT_MAX}, Row{"-50", 0, 300}, Row{"-2147483648", 0, 300},
                         Row{"-99999999999", 0, 300}}) {
        SCOPED_TRACE(r.stored);
        UiDriver d;
        d.Launch();
        d.DismissTutorial();
        Prefs::SetInt(PrefKeys::PlayerCoins, 1);
        const std::string prefs = d.World().SavePath("files/prefs.sqlite");
        d.Close();
        StoreRaw(prefs, r.stored);
        d.Launch();
        EXPECT_EQ(DataStream::Coins(), r.shown);
        EXPECT_EQ(d.Text("Canvas/Main Menu/Safe Area/Top Bar/Coins/Coin Text"), std::to_string(r.shown));
        d.Tap("Shop");
        EXPECT_EQ(d.Text("Canvas/Shop/Safe Area/Top Bar/Coins/Coin Text"), std::to_string(r.shown));
        d.Close();
        d.Launch();
        d.StartRun();
        d.Pc().Coin(300);
        d.WinRun();
        EXPECT_EQ(Prefs::GetInt(PrefKeys::PlayerCoins), r.afterWin);
    }
}
}  // namespace
