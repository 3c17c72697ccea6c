/*
 * Checks how the app's folders are worked out from flags, environment variables and the place of
 * the executable. Resolve turns these into an AppPaths value without creating the data root, and
 * EnsurePersistentDataPath then makes the folder on disk. Tests that change the environment use a
 * fixture that saves and restores it, since the variables belong to the whole process.
 */
#include "platform/io/Paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "TempDir.h"
#include "platform/io/File.h"

namespace {

// An empty left part gives the right part alone, with no slash that would make it absolute. An
// empty right part still adds one, so "a" and "" give "a/".
TEST(JoinPath, InsertsOneSlashOnlyWhenNeeded) {
    struct Case {
        const char *a, *b, *want;
    } cases[] = {
        {"a", "b", "a/b"},    {"a/", "b", "a/b"},       {"", "b", "b"},
        {"/", "etc", "/etc"}, {"a/b", "c/d", "a/b/c/d"}, {"a", "", "a/"},
    };
    for (const auto& c : cases) EXPECT_EQ(Paths::JoinPath(c.a, c.b), c.want) << c.a << " + " << c.b;
}

// Sets XDG_DATA_HOME and HOME for one test and puts them back afterwards.
class PathsEnvTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (auto& v : saved_) {
            const char* cur = std::getenv(v.name);
            if (cur) v.value = cur;
        }
    }
    void TearDown() override {
        for (const auto& v : saved_) {
            if (v.value) ::setenv(v.name, v.value->c_str(), 1);
            else ::unsetenv(v.name);
        }
    }
    // Null removes the variable while "" leaves it set but empty; the table below tries both for
    // XDG_DATA_HOME.
    static void Set(const char* name, const char* value) {
        if (value) ::setenv(name, value, 1);
        else ::unsetenv(name);
    }

private:
    struct Saved {
        const char* name;
        // Empty optional means the variable was not set, so TearDown removes it rather than
        // setting it to an empty string.
        std::optional<std::string> value;
    } saved_[2] = {{"XDG_DATA_HOME", std::nullopt}, {"HOME", std::nullopt}};
};

TEST_F(PathsEnvTest, DataRootFollowsFlagThenXdgThenHome) {
    struct Case {
        const char* what;
        // A relative flag is kept as given, whereas a relative XDG_DATA_HOME is skipped and HOME
        // is used.
        std::optional<std::string> flag;
        const char* xdg;
        const char* home;
        std::string want;
    } cases[] = {
        {"flag wins", "/d/root", "/xdg", "/home/u", "/d/root"},
        {"relative flag kept", "rel/dir", "/xdg", "/home/u", "rel/dir"},
        {"xdg", std::nullopt, "/xdg", "/home/u", "/xdg/globetrot"},
        {"xdg with slash", std::nullopt, "/xdg/", "/home/u", "/xdg/globetrot"},
        {"empty flag is no flag", std::string(), "/xdg", "/home/u", "/xdg/globetrot"},
        {"relative xdg ignored", std::nullopt, "xdg", "/home/u", "/home/u/.local/share/globetrot"},
        {"empty xdg ignored", std::nullopt, "", "/home/u", "/home/u/.local/share/globetrot"},
        {"no xdg", std::nullopt, nullptr, "/home/u", "/home/u/.local/share/globetrot"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Set("XDG_DATA_HOME", c.xdg);
        Set("HOME", c.home);
        const AppPaths p = Paths::Resolve(c.flag, "/c");
        EXPECT_EQ(p.dataRoot, c.want);
        EXPECT_EQ(p.persistentDataPath, c.want + "/files");
        EXPECT_EQ(p.dataPath, c.want + "/app/Data");
    }
}

TEST_F(PathsEnvTest, WithoutHomeTheDataRootIsStillAnAbsolutePath) {
    Set("XDG_DATA_HOME", nullptr);
    Set("HOME", nullptr);
    const AppPaths p = Paths::Resolve(std::nullopt, "/c");
    ASSERT_FALSE(p.dataRoot.empty());
    EXPECT_EQ(p.dataRoot.front(), '/');
    // What comes before this ending depends on the machine, so only the first slash and the tail
    // are checked.
    EXPECT_TRUE(p.dataRoot.ends_with("/.local/share/globetrot")) << p.dataRoot;
}

TEST(Paths, ResolveCreatesNothingButEnsurePersistentDataPathDoes) {
    TempDir dir;
    const AppPaths p = Paths::Resolve(dir / "root", std::nullopt);
    EXPECT_FALSE(File::Exists(dir / "root"));
    ASSERT_TRUE(Paths::EnsurePersistentDataPath(p));
    EXPECT_TRUE(File::IsDirectory(dir / "root/files"));
}

TEST(Paths, EnsurePersistentDataPathReportsAFolderItCannotMake) {
    TempDir dir;
    // A plain file at the root means root/files cannot be created below it.
    WriteRaw(dir / "root", "a file where the folder should be");
    Log::SetEcho(false);
    // Drops earlier messages so that the count below covers this one call.
    Log::Clear();
    EXPECT_FALSE(Paths::EnsurePersistentDataPath(Paths::Resolve(dir / "root", std::nullopt)));
    EXPECT_EQ(CountLog(LogLevel::Error, dir / "root/files"), 1);
}

TEST(Paths, ContentIsTheFlagElseBesideTheExecutable) {
    EXPECT_EQ(Paths::Resolve("/d", "/my/content").contentDir, "/my/content");
    // The check below looks for test_io by name, so renaming the test binary means changing it
    // there too.
    const std::string exeDir = Paths::ExecutableDir();
    // This test binary is the running executable, so its folder must hold it.
    EXPECT_TRUE(File::IsFile(exeDir + "/test_io")) << exeDir;
    EXPECT_EQ(Paths::Resolve("/d", std::nullopt).contentDir, exeDir + "/content");
    // An empty flag counts as no flag, as it does for the data root.
    EXPECT_EQ(Paths::Resolve("/d", std::string()).contentDir, exeDir + "/content");
}

}  // namespace
