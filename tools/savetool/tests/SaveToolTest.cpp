/*
 * Drives the tool through SaveTool::Run with string streams in place of the terminal, and in the
 * last test through the built program. The fixture gives each test its own temporary directory and
 * keeps the output of the latest Run, so output must be checked before the next command. Expected
 * bytes come from the same Nrbf writers the tool calls, which means the tests pin what the tool
 * feeds them, not the byte format itself. mkfifo and the wait-status macros tie the tests to
 * POSIX.
 */
#include "SaveTool.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>

#include "platform/serial/Nrbf.h"

namespace {

namespace fs = std::filesystem;

// EarthLock.save must stay first: FirstLaunch writes it through the tool and then fills indexes 1
// to 5 directly.
const char* const kLocks[] = {"EarthLock.save", "DesertLock.save", "FossilLock.save",
                              "CandyLock.save", "EgyptLock.save",  "RacingLock.save"};

class SaveToolTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The random suffix makes a clash with another run unlikely; create_directories would
        // accept an existing directory without complaint.
        dir = fs::temp_directory_path() / ("savetool-test-" + std::to_string(std::random_device{}()));
        fs::create_directories(dir);
    }
    // googletest calls this even after a failed ASSERT in the test body, so the directory is
    // removed then too.
    void TearDown() override { fs::remove_all(dir); }

    int Run(std::vector<std::string> args) {
        // Without clearing, text from an earlier command could satisfy a later expectation.
        out.str("");
        err.str("");
        return SaveTool::Run(args, out, err);
    }
    std::string P(const std::string& name) const { return (dir / name).string(); }
    // Bypasses the tool, so a test can plant content the tool would refuse to write. An existing
    // file is truncated, and the stream closes on return, before the next Run reads it.
    void Put(const std::string& name, const std::vector<uint8_t>& bytes) const {
        std::ofstream f(dir / name, std::ios::binary);
        f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // A file that cannot be opened gives an empty vector, not an error.
    std::vector<uint8_t> Get(const std::string& name) const {
        std::ifstream f(dir / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
    }
    // The eight files as a first launch leaves them.
    void FirstLaunch() {
        // A failing ASSERT leaves only this helper; the calling test carries on with the failure
        // recorded.
        ASSERT_EQ(Run({"write", "biomes", P("BiomeLock.save"), "Earth"}), 0);
        ASSERT_EQ(Run({"write", "lock", P("EarthLock.save"), "1", "0", "0", "0", "0", "0", "0", "0", "0"}), 0);
        for (int i = 1; i < 6; ++i) Put(kLocks[i], WriteBoolArray(std::vector<bool>(9, false)));
        ASSERT_EQ(Run({"write", "skins", P("UnlockedSkins.save"), "0"}), 0);
    }

    fs::path dir;
    std::ostringstream out, err;
};

TEST_F(SaveToolTest, WritesListsAsTheGameGrowsThemAndDumpsThemBack) {
    ASSERT_EQ(Run({"write", "biomes", P("b.save"), "Earth", "Desert", "Fossil", "Candy", "Egypt"}), 0) << err.str();
    NetList<std::string> grown;
    for (const char* n : {"Earth", "Desert", "Fossil", "Candy", "Egypt"}) grown.Add(n);
    // Comparing whole files also covers the stored capacity and version, not just the names.
    EXPECT_EQ(Get("b.save"), WriteStringList(grown));

    ASSERT_EQ(Run({"dump", P("b.save")}), 0) << err.str();
    const auto j = nlohmann::json::parse(out.str());
    EXPECT_EQ(j["kind"], "string list");
    EXPECT_EQ(j["entries"], nlohmann::json({"Earth", "Desert", "Fossil", "Candy", "Egypt"}));
    EXPECT_EQ(j["size"], 5);
    // Five entries no longer fit in 4, so the capacity has doubled to 8; the three skins below
    // still sit in 4. The version rises by one with each Add.
    EXPECT_EQ(j["capacity"], 8);
    EXPECT_EQ(j["version"], 5);

    ASSERT_EQ(Run({"write", "skins", P("s.save"), "0", "-3", "2147483647"}), 0);
    ASSERT_EQ(Run({"dump", P("s.save")}), 0);
    EXPECT_EQ(nlohmann::json::parse(out.str()),
              nlohmann::json::parse(R"({"kind":"int list","entries":[0,-3,2147483647],"size":3,"version":3,"capacity":4})"));
}

TEST_F(SaveToolTest, LockAcceptsDigitsAndWordsAndReplacesALongerFileWhole) {
    // The filler is longer than an encoded lock, so a write that did not truncate would leave a
    // tail and fail the comparison.
    Put("l.save", std::vector<uint8_t>(100, 0xAB));
    ASSERT_EQ(Run({"write", "lock", P("l.save"), "true", "1", "false", "0", "1", "0", "0", "0", "true"}), 0);
    EXPECT_EQ(Get("l.save"), WriteBoolArray({true, true, false, false, true, false, false, false, true}));
    // Nothing but the file itself: the temporary was renamed, not left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);

    ASSERT_EQ(Run({"dump", P("l.save")}), 0);
    EXPECT_EQ(nlohmann::json::parse(out.str()),
              nlohmann::json::parse(R"({"kind":"bool array","entries":[true,true,false,false,true,false,false,false,true]})"));
}

TEST_F(SaveToolTest, CheckPassesAFirstLaunchDirectory) {
    FirstLaunch();
    // With no --content, the default registry is used, so this passes only while it lists no world
    // beyond those in kLocks.
    EXPECT_EQ(Run({"check", dir.string()}), 0) << out.str() << err.str();
    EXPECT_NE(out.str().find("ok       EarthLock.save: bool array 100000000"), std::string::npos) << out.str();
}

TEST_F(SaveToolTest, CheckNamesEveryMissingOrDamagedFile) {
    FirstLaunch();
    fs::remove(dir / "EgyptLock.save");
    Put("CandyLock.save", WriteBoolArray(std::vector<bool>(8, false)));   // wrong length
    Put("FossilLock.save", WriteIntList(NetList<int32_t>({0}, 4, 1)));    // wrong kind
    auto torn = Get("BiomeLock.save");
    // Cutting the last three bytes keeps a valid beginning, so the parser fails by running out of
    // data.
    torn.resize(torn.size() - 3);
    Put("BiomeLock.save", torn);
    // ReadFile accepts zero bytes and the parser rejects them, so the file is reported as DAMAGED,
    // not MISSING.
    Put("UnlockedSkins.save", {});

    EXPECT_EQ(Run({"check", dir.string()}), 1);
    const std::string report = out.str();
    for (const char* line : {"MISSING  EgyptLock.save", "DAMAGED  CandyLock.save: bool array of 8 entries",
                             "DAMAGED  FossilLock.save: holds kind 'int list', expected 'bool array'",
                             "DAMAGED  BiomeLock.save: truncated", "DAMAGED  UnlockedSkins.save: empty file",
                             "ok       EarthLock.save", "ok       DesertLock.save", "ok       RacingLock.save"}) {
        EXPECT_NE(report.find(line), std::string::npos) << line << "\n" << report;
    }
    // One missing file and four damaged ones make five; Earth, Desert and Racing are the three
    // good ones.
    EXPECT_NE(err.str().find("5 of 8"), std::string::npos);
}

TEST_F(SaveToolTest, MissingOrDamagedInputOrUnwritableTargetIsExitOne) {
    Put("junk.save", {0x00, 0x01, 0x02});
    EXPECT_EQ(Run({"dump", P("nothing.save")}), 1);
    EXPECT_EQ(Run({"dump", P("junk.save")}), 1);
    EXPECT_NE(err.str().find("is damaged: truncated"), std::string::npos) << err.str();
    // The value is valid but the parent directory does not exist, so the failure comes from the
    // write and gives 1, not 2.
    EXPECT_EQ(Run({"write", "skins", P("no/such/dir/s.save"), "0"}), 1);
    EXPECT_EQ(Run({"check", dir.string()}), 1);  // an empty directory: all eight missing
    // Opening a FIFO that has no writer blocks, so losing the file type check would make this test
    // hang instead of fail.
    ASSERT_EQ(::mkfifo(P("fifo.save").c_str(), 0644), 0);
    fs::create_directory(dir / "folder.save");
    for (const char* odd : {"fifo.save", "folder.save"}) {
        EXPECT_EQ(Run({"dump", P(odd)}), 1) << odd;
        EXPECT_NE(err.str().find("not a regular file"), std::string::npos) << err.str();
    }
}

TEST_F(SaveToolTest, UsageErrorsAreExitTwoAndWriteNothing) {
    Put("plain", {1});
    // Every write case that names a file targets x, so one existence test at the end covers them
    // all. The lock cases have eight values, ten values, and nine with one bad word; 2147483648 is
    // one past the largest int32_t.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"frobnicate"},
        {"dump"},
        {"dump", P("a"), P("b")},
        {"check"},
        {"check", P("plain")},
        {"write", "lock"},
        {"write", "lock", P("x"), "1", "0", "0", "0", "0", "0", "0", "0"},
        {"write", "lock", P("x"), "1", "0", "0", "0", "0", "0", "0", "0", "0", "0"},
        {"write", "lock", P("x"), "1", "0", "0", "0", "0", "0", "0", "0", "yes"},
        {"write", "skins", P("x"), "7", "seven"},
        {"write", "skins", P("x"), "2147483648"},
        {"write", "skins", P("x"), "1.5"},
        {"write", "skins", P("x"), ""},
        {"write", "biomes", P("x"), "Earth", "Des\xFFrt"},
        {"write", "hats", P("x"), "1"},
    };
    for (const auto& args : cases) {
        std::string line;
        // Joined only to label a failure with the command that caused it.
        for (const auto& a : args) line += a + " ";
        EXPECT_EQ(Run(args), 2) << line;
        EXPECT_FALSE(err.str().empty()) << line;
    }
    EXPECT_FALSE(fs::exists(dir / "x"));
}

TEST_F(SaveToolTest, HelpExplainsEveryCommandAndExitCode) {
    EXPECT_EQ(Run({"--help"}), 0);
    for (const char* word : {"dump FILE", "write lock|biomes|skins", "check DIR", "Exit status: 0", "1 a file", "2 usage"}) {
        EXPECT_NE(out.str().find(word), std::string::npos) << word;
    }
}

// The built program itself, so the exit codes reach the shell as documented.
TEST_F(SaveToolTest, TheProgramReturnsEachExitCode) {
    auto status = [](const std::string& args) {
        // GT_SAVETOOL must be a string literal, as it is joined to its neighbours at compile time.
        // std::system returns a wait status, which has to be unpacked to get the exit code; -1
        // matches no expectation.
        const int raw = std::system(("\"" GT_SAVETOOL "\" " + args + " >/dev/null 2>&1").c_str());
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    };
    EXPECT_EQ(status("--help"), 0);
    // The dump on the next line reads the file written here, so the order matters.
    EXPECT_EQ(status("write skins \"" + P("s.save") + "\" 0 4"), 0);
    EXPECT_EQ(status("dump \"" + P("s.save") + "\""), 0);
    EXPECT_EQ(status("dump \"" + P("missing.save") + "\""), 1);
    // The directory holds only s.save, a name Check does not look for, so every expected file is
    // missing.
    EXPECT_EQ(status("check \"" + dir.string() + "\""), 1);
    EXPECT_EQ(status("bogus"), 2);
}

}  // namespace
