// Progress the player earned is never replaced: not when the preferences are
// damaged or held by another program, not when a save file is something odd
// (a FIFO, a folder, too large) or cannot be moved aside, not when a list
// file is empty.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "persistence/PrefsHolder.h"
#include "game/GameTestKit.h"
#include "persistence/DataStream.h"
#include "persistence/PrefKeys.h"
#include "platform/io/File.h"
#include "platform/serial/Nrbf.h"
#include "persistence/SaveBytes.h"

namespace {
using nlohmann::json;
using save_bytes::Bytes;
namespace fs = std::filesystem;

using save_bytes::ReadAll;
using save_bytes::WriteAll;

// A scene with a single object whose only component is DataStream. Device::Launch needs that
// object, because it dereferences DataStream::Instance() right after loading the scene.
json StoreScene() {
    return {{"objects", json::array({{{"name", "Progress"}, {"components", json::array({{{"type", "DataStream"}}})}}})}};
}

// A data directory that outlives the launches made on it; each launch is a
// fresh process as far as the game can tell (its own preferences store).
class Device {
public:
    Device() {
        // mkdtemp writes the generated letters over the X's in place, so it needs a writable
        // string. Each Device gets a folder of its own.
        std::string tmpl = (fs::temp_directory_path() / "globetrot-safety-XXXXXX").string();
        root_ = mkdtemp(tmpl.data());
    }
    // The world goes first, so that nothing it writes on closing lands in a folder already
    // removed. The owner's permissions come back because remove_all cannot enter a closed folder,
    // and a test may end with "files" still closed. The error_code overloads keep a failure from
    // throwing out of the destructor.
    ~Device() {
        world_.reset();
        std::error_code ec;
        fs::permissions(root_ + "/files", fs::perms::owner_all, ec);
        fs::remove_all(root_, ec);
    }
    // Take the returned reference anew after each launch; the tests do not use one past the next
    // Launch or Quit.
    DataStream& Launch() {
        // make_unique builds the new world before the assignment drops the old one. Without this
        // reset, two worlds would be open on the same folder and preferences for a moment.
        world_.reset();
        world_ = std::make_unique<GameWorld>(root_);
        world_->Load(StoreScene());
        return *DataStream::Instance();
    }
    void Quit() { world_.reset(); }
    // The save files lie directly in the root and the preferences one level down in "files".
    // Closing "files" therefore leaves the saves readable to Snapshot.
    std::string Save(const std::string& file) const { return root_ + "/" + file; }
    std::string PrefsPath() const { return root_ + "/files/prefs.sqlite"; }
    const std::string& Root() const { return root_; }

private:
    std::string root_;
    std::unique_ptr<GameWorld> world_;
};

// Progress beyond the starting objects in every file.
void Earn(DataStream& ds) {
    // Changing a list or an array touches memory only; the matching Save call is what puts it on
    // disk. Later checks look for exactly these marks: the Desert world, level index 4 and the
    // skins 2 and 7.
    ds.biomeLock.Add("Desert");
    ds.SaveBiomeData();
    for (DataStream::LockArray* a : {&ds.earthLevelLockData, &ds.desertLevelLockData, &ds.fossilLevelLockData,
                                     &ds.candyLevelLockData, &ds.egyptLevelLockData, &ds.racingLevelLockData})
        (*a)[1] = (*a)[2] = (*a)[3] = (*a)[4] = true;
    ds.SaveEarthData();
    ds.SaveDesertData();
    ds.SaveFossilData();
    ds.SaveCandyData();
    ds.SaveEgyptData();
    ds.SaveRacingData();
    ds.unlockedSkins.Add(2);
    ds.unlockedSkins.Add(7);
    ds.SaveSkins();
}

// A missing file reads as no bytes, so it gets an entry equal to that of an empty file. Two
// snapshots compare equal only when each save file has the same bytes.
std::map<std::string, Bytes> Snapshot(const Device& d) {
    std::map<std::string, Bytes> m;
    for (const std::string& f : DataStream::FileNames()) m[f] = ReadAll(d.Save(f));
    return m;
}

// Collects the text of each log line above Info. Checks after a relaunch count on the log starting
// anew: the locked-preferences test expects one complaint in one launch and none in the next.
std::vector<std::string> Complaints() {
    std::vector<std::string> out;
    for (const LogLine& l : Log::Lines())
        if (l.level != LogLevel::Info) out.push_back(l.text);
    return out;
}

// Run this only while the game is closed. sqlite3_open creates a missing file, which the faults
// that first remove the preferences rely on, and the connection is closed again before the next
// launch.
void Sql(const std::string& path, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* err = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
    // The message stays null when the statement succeeds, and sqlite3_free accepts null.
    sqlite3_free(err);
    sqlite3_close(db);
}

// One way each in which "FirstRun" can read as 0 although the player has
// played: the preferences file damaged, replaced, emptied or unreachable.
struct PrefsFault {
    // Also used as the suffix of the test's name, so it must be unique and made of letters, digits
    // or underscores.
    const char* name;
    std::function<void(const Device&)> apply;
};
void PrintTo(const PrefsFault& f, std::ostream* os) { *os << f.name; }

// The faults range from a file that is no database to a single row of the wrong type or size. In
// firstRunTooBig the value 4294967297 is 2^32 + 1, so a reader that merely cut it to 32 bits would
// get 1 and miss the damage.
std::vector<PrefsFault> PrefsFaults() {
    // Removing the old database first lets the next step start from a free name: CREATE TABLE
    // prefs would fail on the existing table, and so would mkfifo or a new folder on the existing
    // file. The lambdas copy this helper because they outlive the function.
    auto replace = [](const Device& d) { fs::remove(d.PrefsPath()); };
    return {
        {"garbage", [](const Device& d) { WriteAll(d.PrefsPath(), Bytes(3000, 0x5A)); }},
        {"zeroBytes", [](const Device& d) { WriteAll(d.PrefsPath(), {}); }},
        {"anotherSchema",
         [=](const Device& d) {
             replace(d);
             // The table has the expected name but other columns, so looking for the table alone
             // would not reveal the fault.
             Sql(d.PrefsPath(), "CREATE TABLE prefs(name TEXT, data BLOB); INSERT INTO prefs VALUES('FirstRun', x'01')");
         }},
        {"noPrefsTable",
         [=](const Device& d) {
             replace(d);
             Sql(d.PrefsPath(), "CREATE TABLE settings(k, v); INSERT INTO settings VALUES('FirstRun', 1)");
         }},
        {"prefsIsAView",
         [=](const Device& d) {
             replace(d);
             // The view has the right columns and answers a read with FirstRun = 1, but SQLite
             // refuses to write to a view.
             Sql(d.PrefsPath(), "CREATE VIEW prefs AS SELECT 'FirstRun' AS key, 'int' AS type, 1 AS value");
         }},
        {"firstRunAsString",
         [](const Device& d) { Sql(d.PrefsPath(), "UPDATE prefs SET type='string', value='1' WHERE key='FirstRun'"); }},
        {"firstRunAsReal",
         [](const Device& d) { Sql(d.PrefsPath(), "UPDATE prefs SET type='int', value=1.5 WHERE key='FirstRun'"); }},
        {"firstRunTooBig",
         [](const Device& d) { Sql(d.PrefsPath(), "UPDATE prefs SET value=4294967297 WHERE key='FirstRun'"); }},
        {"firstRunGone", [](const Device& d) { Sql(d.PrefsPath(), "DELETE FROM prefs"); }},
        {"databaseIsADirectory",
         [=](const Device& d) {
             replace(d);
             fs::create_directory(d.PrefsPath());
         }},
        {"databaseIsAFifo",
         [=](const Device& d) {
             replace(d);
             // Opening a FIFO for reading normally blocks until a writer comes, so a launch that
             // opened it like a file would hang.
             ASSERT_EQ(::mkfifo(d.PrefsPath().c_str(), 0644), 0);
         }},
    };
}

class PreferencesFault : public ::testing::TestWithParam<PrefsFault> {};

TEST_P(PreferencesFault, LeavesEverySaveFileAsItWasAndSaysSoOnce) {
    Device d;
    Earn(d.Launch());
    d.Quit();
    // Taken after Quit, so anything written while closing is already included and a later
    // difference comes from the fault or the launch after it.
    const auto before = Snapshot(d);
    GetParam().apply(d);

    DataStream& ds = d.Launch();
    // The bytes on disk and the loaded state are checked separately: files could stay intact while
    // the session showed only the starting objects.
    EXPECT_EQ(Snapshot(d), before) << "a save file was replaced";
    EXPECT_TRUE(ds.biomeLock.Contains("Desert"));
    EXPECT_TRUE(ds.earthLevelLockData[4]);
    EXPECT_TRUE(ds.unlockedSkins.Contains(7));
    const auto said = Complaints();
    ASSERT_FALSE(said.empty()) << "the player must be told";
    // A set drops equal texts, so the sizes match only when no complaint was repeated.
    EXPECT_EQ(std::set<std::string>(said.begin(), said.end()).size(), said.size()) << "told more than once";
    EXPECT_LE(said.size(), 2u) << ::testing::PrintToString(said);

    // The launch after that is an ordinary one.
    d.Launch();
    // The first launch may have put new preferences in place of the bad ones; starting from those
    // must not replace a save either.
    EXPECT_EQ(Snapshot(d), before);
}
INSTANTIATE_TEST_SUITE_P(SaveSafety, PreferencesFault, ::testing::ValuesIn(PrefsFaults()),
                         [](const ::testing::TestParamInfo<PrefsFault>& i) { return std::string(i.param.name); });

// Permissions do not bind root: as root, the body runs in a child process
// that has become an ordinary user ("nobody"), and reports through its exit.
void AsOrdinaryUser(const std::function<void()>& body) {
    if (::geteuid() != 0) {
        body();
        return;
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        // The group has to change first, since a process that has given up root can no longer
        // change it. Exit codes 3 and 4 stand for "cannot be tried here", apart from 1 for failed
        // checks.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(3);
        // A clone inside a folder closed to others (a private home, a mktemp
        // folder) leaves that user without the game's content or a temp folder.
        const std::string temp = fs::temp_directory_path().string();
        // access tests the real user, which setuid has just changed along with the effective one.
        // Making a folder inside the temp folder takes both write and search permission.
        if (::access(GT_CONTENT_DIR "/worlds.json", R_OK) != 0 || ::access(temp.c_str(), W_OK | X_OK) != 0) ::_exit(4);
        // Failures recorded here exist only in the child's copy of the test state, so the exit
        // code has to carry them to the parent.
        body();
        ::_exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // The exit code means something only after a normal exit, so a child ended by a signal stops
    // the helper here.
    ASSERT_TRUE(WIFEXITED(status)) << "the child died";
    if (WEXITSTATUS(status) == 3) GTEST_SKIP() << "cannot become an ordinary user here";
    if (WEXITSTATUS(status) == 4)
        GTEST_SKIP() << "an ordinary user cannot read the build's content or write the temp folder here (a folder "
                        "above them is closed to others), so permissions cannot be tried";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the checks failed as an ordinary user (see above)";
}

TEST(SaveSafety, AFolderWithoutPermissionsLeavesTheSavesAlone) {
    AsOrdinaryUser([] {
    Device d;
    Earn(d.Launch());
    d.Quit();
    const auto before = Snapshot(d);
    fs::remove(d.PrefsPath());
    // With the database removed and its folder closed, the launch can neither find the preferences
    // nor create new ones. That looks much like a first launch, though the saves hold progress.
    fs::permissions(d.Root() + "/files", fs::perms::none);
    d.Launch();
    EXPECT_EQ(Snapshot(d), before);
    EXPECT_FALSE(Complaints().empty());
    // Closing happens while the folder is still shut, so that path runs without permissions too.
    d.Quit();
    fs::permissions(d.Root() + "/files", fs::perms::owner_all);
    });
}

TEST(SaveSafety, LockedPreferencesRunFromMemoryAndWhatWasEarnedIsWrittenOnceFree) {
    Device d;
    Earn(d.Launch());
    Prefs::SetInt(PrefKeys::PlayerCoins, 1000);
    Prefs::SetFloat(PrefKeys::TotalDistance, 10.0f);
    Prefs::SetInt(PrefKeys::CurrentSkin, 7);
    d.Quit();
    const auto before = Snapshot(d);

    // Holds the lock from before the launch, so the game never gets the file to itself in this
    // session until Release.
    PrefsHolder other(d.PrefsPath());
    DataStream& ds = d.Launch();
    EXPECT_EQ(Snapshot(d), before);
    EXPECT_TRUE(ds.unlockedSkins.Contains(7));
    ASSERT_EQ(Complaints().size(), 1u) << ::testing::PrintToString(Complaints());
    ASSERT_TRUE(Prefs::Store()->WaitingForFile());
    // What the file held is shown while it is locked.
    EXPECT_EQ(Prefs::GetInt(PrefKeys::PlayerCoins), 1000);
    EXPECT_EQ(Prefs::GetInt(PrefKeys::FirstRun), 1);

    // Played while locked: a won run's coins, a distance, a default the shop gives.
    Prefs::AddInt(PrefKeys::PlayerCoins, 250);
    Prefs::AddFloat(PrefKeys::TotalDistance, 5.0f);
    // The file already holds skin 7. A default given while it is locked must not replace that once
    // the waiting changes are written, as the check for 7 below shows.
    Prefs::SetIntIfAbsent(PrefKeys::CurrentSkin, 0);
    EXPECT_TRUE(Prefs::Store()->WaitingForFile());

    other.Release();
    // The first change after the lock is gone takes the waiting ones along: 1000 stored + 250
    // while locked + 50 now = 1300. The distance likewise becomes 10 + 5 = 15.
    Prefs::AddInt(PrefKeys::PlayerCoins, 50);
    EXPECT_FALSE(Prefs::Store()->WaitingForFile());
    EXPECT_EQ(Prefs::GetInt(PrefKeys::PlayerCoins), 1300);
    EXPECT_FLOAT_EQ(Prefs::GetFloat(PrefKeys::TotalDistance), 15.0f);
    EXPECT_EQ(Prefs::GetInt(PrefKeys::CurrentSkin), 7);
    EXPECT_EQ(Prefs::GetInt(PrefKeys::FirstRun), 1);
    d.Quit();

    // A new launch has to read the total from the file, which proves it was not just held in
    // memory.
    d.Launch();
    EXPECT_EQ(Prefs::GetInt(PrefKeys::PlayerCoins), 1300);
    EXPECT_TRUE(Complaints().empty()) << ::testing::PrintToString(Complaints());
}

TEST(SaveSafety, ChangesWaitingForALockedFileAreWrittenWhenTheGameCloses) {
    Device d;
    d.Launch();
    Prefs::SetInt(PrefKeys::PlayerCoins, 40);
    d.Quit();
    {
        PrefsHolder other(d.PrefsPath());
        d.Launch();
        Prefs::AddInt(PrefKeys::PlayerCoins, 2);
        // No preference changes between this release and Quit, so closing is the only chance to
        // write the waiting 2 on top of the stored 40.
        other.Release();
        d.Quit();
    }
    d.Launch();
    EXPECT_EQ(Prefs::GetInt(PrefKeys::PlayerCoins), 42);
}

// Something that is not a readable regular file where a save file belongs.
struct OddFile {
    const char* name;
    // Plants the odd thing under the given path, which must be free; isIt then tells whether the
    // copy kept aside is still of the same kind.
    std::function<void(const std::string&)> make;
    bool (*isIt)(const fs::path&);
};
void PrintTo(const OddFile& f, std::ostream* os) { *os << f.name; }

class OddSaveFile : public ::testing::TestWithParam<OddFile> {};

TEST_P(OddSaveFile, IsKeptAsideWithoutBlockingAndNotOverwritten) {
    const OddFile& odd = GetParam();
    Device d;
    Earn(d.Launch());
    d.Quit();
    const std::string earth = d.Save("EarthLock.save");
    fs::remove(earth);
    odd.make(earth);

    ::alarm(60);  // a blocked open would otherwise hang the whole run
    // SIGALRM ends the process by default, so a launch stuck on the FIFO stops after 60 seconds.
    // The alarm is cancelled afterwards so that it cannot hit a later test.
    DataStream& ds = d.Launch();
    ::alarm(0);
    EXPECT_FALSE(Complaints().empty());
    EXPECT_TRUE(odd.isIt(earth + ".damaged")) << "kept aside as it was";
    // LockArray{true} sets the first element and leaves the rest false, which is the starting
    // state for Earth.
    EXPECT_EQ(ds.earthLevelLockData, (DataStream::LockArray{true}));
    EXPECT_TRUE(ds.desertLevelLockData[4]) << "the other files still load";
    // The next won level writes a new file; the kept copy stays.
    ds.earthLevelLockData[1] = true;
    // Moving the odd thing aside freed the name, so this save can create a regular file there.
    ds.SaveEarthData();
    EXPECT_TRUE(odd.isIt(earth + ".damaged"));
    EXPECT_TRUE(fs::is_regular_file(earth));
}
INSTANTIATE_TEST_SUITE_P(
    SaveSafety, OddSaveFile,
    ::testing::Values(
        OddFile{"fifo", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); },
                [](const fs::path& p) { return fs::is_fifo(p); }},
        OddFile{"folder", [](const std::string& p) { fs::create_directory(p); },
                [](const fs::path& p) { return fs::is_directory(p); }},
        OddFile{"tooLarge",
                [](const std::string& p) {
                    // resize_file needs an existing file, so an empty one is made first. One byte
                    // over the read limit is the smallest size that counts as too large.
                    WriteAll(p, {});
                    fs::resize_file(p, File::kDefaultReadLimit + 1);  // sparse: nothing is really written
                },
                [](const fs::path& p) {
                    return fs::is_regular_file(p) && fs::file_size(p) == File::kDefaultReadLimit + 1;
                }}),
    [](const ::testing::TestParamInfo<OddFile>& i) { return std::string(i.param.name); });

TEST(SaveSafety, AFileWithoutReadPermissionIsKeptAside) {
    AsOrdinaryUser([] {
    Device d;
    Earn(d.Launch());
    d.Quit();
    const std::string earth = d.Save("EarthLock.save");
    const Bytes bytes = ReadAll(earth);
    // Renaming needs permission on the folder, not on the file, so the launch can move this file
    // aside without being able to read it.
    fs::permissions(earth, fs::perms::none);
    d.Launch();
    EXPECT_FALSE(fs::exists(earth));
    // The moved file keeps its closed mode, so reading is allowed again before its bytes are
    // compared.
    fs::permissions(earth + ".damaged", fs::perms::owner_read);
    EXPECT_EQ(ReadAll(earth + ".damaged"), bytes);
    });
}

TEST(SaveSafety, AFileThatCannotBeKeptAsideIsNeverOverwritten) {
    Device d;
    Earn(d.Launch());
    d.Quit();
    const std::string earth = d.Save("EarthLock.save");
    const Bytes damaged = {1, 2, 3};
    WriteAll(earth, damaged);
    // Every name for a kept copy is taken already.
    WriteAll(earth + ".damaged", {9});
    // Together with the plain ".damaged" this takes 1000 names, the last being ".damaged.999".
    for (int n = 1; n < 1000; ++n) WriteAll(earth + ".damaged." + std::to_string(n), {9});

    DataStream& ds = d.Launch();
    bool said = false;
    for (const auto& line : Complaints()) said = said || line.find("kept in memory") != std::string::npos;
    EXPECT_TRUE(said) << ::testing::PrintToString(Complaints());
    ds.earthLevelLockData[1] = true;
    ds.SaveEarthData();
    // The save call above must leave the three bytes alone, as there is no kept copy of them.
    EXPECT_EQ(ReadAll(earth), damaged);
    EXPECT_EQ(ReadAll(earth + ".damaged.999"), Bytes{9});
    EXPECT_TRUE(ds.earthLevelLockData[1]) << "the session keeps its progress in memory";
    // Loading again would normally replace memory with what the file holds. Here the file is
    // unreadable, so a plain reload would lose the level just opened.
    ds.LoadLevelData();  // what every opening of a menu does
    EXPECT_TRUE(ds.earthLevelLockData[1]) << "a menu opening keeps it too";
    EXPECT_TRUE(ds.desertLevelLockData[4]) << "the other files still load";
}

// A folder in a save file's place, with no name left to move it to: the
// progress of the session stays in memory through every menu opening.
TEST(SaveSafety, AFolderThatCannotBeKeptAsideKeepsTheSessionsProgress) {
    Device d;
    Earn(d.Launch());
    d.Quit();
    const std::string skins = d.Save("UnlockedSkins.save");
    const std::string biomes = d.Save("BiomeLock.save");
    // Both list files get the same treatment, because each is loaded by a call of its own:
    // LoadLevelData and LoadSkins below.
    for (const std::string& f : {skins, biomes}) {
        fs::remove(f);
        fs::create_directory(f);
        WriteAll(f + ".damaged", {9});
        for (int n = 1; n < 1000; ++n) WriteAll(f + ".damaged." + std::to_string(n), {9});
    }
    DataStream& ds = d.Launch();
    ds.unlockedSkins.Add(5);
    ds.SaveSkins();
    ds.biomeLock.Add("Fossil");
    ds.SaveBiomeData();
    ds.LoadLevelData();
    ds.LoadSkins();
    EXPECT_TRUE(ds.unlockedSkins.Contains(5));
    EXPECT_TRUE(ds.biomeLock.Contains("Fossil"));
    EXPECT_TRUE(fs::is_directory(skins));
    EXPECT_TRUE(fs::is_directory(biomes));
}

// A link in the preferences' place is never followed: the file it names
// (another program's database here) stays as it was, and the saves load.
TEST(SaveSafety, APreferencesLinkIsMovedAsideNotFollowed) {
    Device d;
    Earn(d.Launch());
    d.Quit();
    const auto before = Snapshot(d);
    const std::string other = d.Root() + "/other.sqlite";
    Sql(other, "CREATE TABLE notes(text TEXT); INSERT INTO notes VALUES('mine')");
    const Bytes otherBytes = ReadAll(other);
    fs::remove(d.PrefsPath());
    // The link's target is a valid database without a prefs table, so a launch that followed the
    // link could open it and add to it.
    fs::create_symlink(other, d.PrefsPath());

    DataStream& ds = d.Launch();
    EXPECT_EQ(ReadAll(other), otherBytes);
    // is_symlink looks at the link itself, so this shows that the link was moved and not a copy of
    // its target.
    EXPECT_TRUE(fs::is_symlink(d.PrefsPath() + ".damaged"));
    EXPECT_TRUE(fs::is_regular_file(d.PrefsPath()));
    EXPECT_EQ(Snapshot(d), before);
    EXPECT_TRUE(ds.unlockedSkins.Contains(7));
    bool said = false;
    for (const auto& line : Complaints()) said = said || line.find("symbolic link") != std::string::npos;
    EXPECT_TRUE(said) << ::testing::PrintToString(Complaints());
    // A write after the launch must go to the new file as well, so the other database is compared
    // once more.
    Prefs::SetInt(PrefKeys::PlayerCoins, 5);
    EXPECT_EQ(ReadAll(other), otherBytes);
}

// An empty list file gets its own starting object, and reads back cleanly.
TEST(SaveSafety, EmptyListFilesGetTheirOwnStartingObject) {
    Device d;
    d.Launch();
    d.Quit();
    WriteAll(d.Save("BiomeLock.save"), {});
    WriteAll(d.Save("UnlockedSkins.save"), {});
    DataStream& ds = d.Launch();
    // The two lists start differently, the worlds with "Earth" and the skins with 0, so a starting
    // object written to the wrong file would show here.
    EXPECT_EQ(ds.biomeLock.Items(), std::vector<std::string>{"Earth"});
    EXPECT_EQ(ds.unlockedSkins.Items(), std::vector<int32_t>{0});
    // Read from disk and not from the session, to show that the starting object was really stored
    // in a form that decodes.
    const NrbfValue biomes = ReadNrbf(ReadAll(d.Save("BiomeLock.save")));
    ASSERT_NE(biomes.StringList(), nullptr);
    EXPECT_EQ(biomes.StringList()->Items(), std::vector<std::string>{"Earth"});
    const NrbfValue skins = ReadNrbf(ReadAll(d.Save("UnlockedSkins.save")));
    ASSERT_NE(skins.IntList(), nullptr);
    EXPECT_EQ(skins.IntList()->Items(), std::vector<int32_t>{0});
    d.Launch();
    EXPECT_TRUE(Complaints().empty()) << ::testing::PrintToString(Complaints());
    EXPECT_FALSE(fs::exists(d.Save("BiomeLock.save.damaged")));
    EXPECT_FALSE(fs::exists(d.Save("UnlockedSkins.save.damaged")));
}

TEST(SaveSafety, AFirstLaunchWritesOnlyTheFilesThatAreAbsent) {
    Device d;
    Earn(d.Launch());
    d.Quit();
    // Without the preferences there is no FirstRun, as on a new device, while all saves but the
    // Fossil one still hold progress.
    fs::remove(d.PrefsPath());
    fs::remove(d.Save("FossilLock.save"));
    const auto before = Snapshot(d);
    DataStream& ds = d.Launch();
    for (const auto& [file, bytes] : Snapshot(d))
        if (file != "FossilLock.save") {
            EXPECT_EQ(bytes, before.at(file)) << file;
        }
    // A missing file would read as 0 bytes, so the size also shows that the file was written
    // again.
    EXPECT_EQ(ReadAll(d.Save("FossilLock.save")).size(), 37u);
    // Fossil starts with every level locked, unlike Earth, whose first one is open.
    EXPECT_EQ(ds.fossilLevelLockData, DataStream::LockArray{});
    EXPECT_TRUE(ds.candyLevelLockData[4]);
}
}  // namespace
