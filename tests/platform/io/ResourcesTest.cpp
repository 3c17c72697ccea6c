/*
 * Builds a throwaway content folder for each test and runs name lookup, text loading and folder
 * listing against it. The fixture writes the files, points the shared root at the folder, and
 * resets the root afterwards, so no test works with a root left by another. The log is shared
 * state as well: the tests count its error lines to check that misses are reported and hits stay
 * quiet, and clear it wherever an earlier line would spoil a count.
 */
#include "platform/io/Resources.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "TempDir.h"

namespace {

// A small content folder shaped like the real one, plus a file just outside
// resources/ that no content name may reach.
class ResourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetEcho(false);
        // The log outlives a single test, so lines left by an earlier one would upset the exact
        // counts expected below.
        Log::Clear();
        const std::string r = dir / "content/resources/";
        WriteRaw(r + "Skins.json", R"({"skins":[]})");
        WriteRaw(r + "FBX/Full_uv_sphere.gltf", "gltf");
        WriteRaw(r + "Both.json", "from json");
        WriteRaw(r + "Both.txt", "from txt");
        WriteRaw(r + "OnlyText.txt", "plain text");
        WriteRaw(r + "README", "bare");
        WriteRaw(r + "a..b.json", "dots inside a name are fine");
        for (const char* name : {"b.png", "a-b.png", "a.png", "B.png", "\xc3\xa9.png", "c.jpg", "notes.txt",
                                 ".hidden.png", "sub/deep.png"})
            WriteRaw(r + "Sprites/" + name, "img");
        // A folder whose name ends in .png would slip through a filter that looked at the
        // extension alone.
        std::filesystem::create_directories(r + "Sprites/folder.png");
        // This file exists, so looking up ../secret with .json must fail because the name is
        // refused, not because nothing is there.
        WriteRaw(dir / "content/secret.json", "outside");
        Resources::SetRoot(dir / "content");
    }
    // The temp folder vanishes with the fixture, so the root must not go on pointing at it.
    void TearDown() override { Resources::SetRoot(""); }

    // Joins the path as plain text, which is why ./Skins is expected back with its ./ still in
    // place.
    std::string Res(const std::string& rel) const { return dir / ("content/resources/" + rel); }
    TempDir dir;
};

TEST_F(ResourcesTest, FindTakesTheFirstExistingExtensionInOrder) {
    struct Case {
        const char* path;
        std::initializer_list<const char*> exts;
        std::string want;
    } cases[] = {
        {"Skins", {".json"}, Res("Skins.json")},
        {"FBX/Full_uv_sphere", {".glb", ".gltf"}, Res("FBX/Full_uv_sphere.gltf")},
        {"Both", {".txt", ".json"}, Res("Both.txt")},
        {"Both", {".json", ".txt"}, Res("Both.json")},
        {"README", {".json", ""}, Res("README")},
        {"./Skins", {".json"}, Res("./Skins.json")},
        {"a..b", {".json"}, Res("a..b.json")},
    };
    for (const auto& c : cases) {
        auto got = Resources::Find(c.path, c.exts);
        ASSERT_TRUE(got) << c.path;
        EXPECT_EQ(*got, c.want);
    }
    EXPECT_EQ(CountLog(LogLevel::Error, ""), 0);
}

TEST_F(ResourcesTest, MissesAndFoldersAreLoggedWithTheirName) {
    struct Case {
        const char* path;
        // Sprites exists but is a folder, and the last row offers no extension to try; both count
        // as misses.
        std::initializer_list<const char*> exts;
    } cases[] = {{"Nope", {".json"}}, {"Skins", {".txt"}}, {"Sprites", {""}}, {"Skins", {}}};
    for (const auto& c : cases) {
        Log::Clear();
        EXPECT_FALSE(Resources::Find(c.path, c.exts)) << c.path;
        EXPECT_EQ(CountLog(LogLevel::Error, c.path), 1) << c.path;
    }
}

TEST_F(ResourcesTest, NamesThatCouldLeaveTheResourcesFolderAreRefused) {
    const std::string absolute = dir / "content/secret";
    // FBX/.. would still end inside resources/, yet it is refused like the others. The explicit
    // length 6 keeps the zero byte inside the last name, where a C string would end after Sk.
    for (const std::string& bad : {std::string("../secret"), std::string("Sprites/../../secret"), std::string(".."),
                                   std::string("FBX/.."), absolute, std::string("..\\secret"), std::string(""),
                                   std::string("Sk\0ins", 6)}) {
        Log::Clear();
        EXPECT_FALSE(Resources::IsSafePath(bad)) << bad;
        EXPECT_FALSE(Resources::Find(bad, {".json", ""})) << bad;
        EXPECT_FALSE(Resources::LoadText(bad)) << bad;
        EXPECT_GE(CountLog(LogLevel::Error, "refused"), 1) << bad;
    }
    // Two dots are refused as a whole path segment; as part of a longer name they are ordinary
    // characters.
    for (const char* good : {"a..b", "..x", "x..", "Sprites/b", "./Skins"}) EXPECT_TRUE(Resources::IsSafePath(good));
}

TEST_F(ResourcesTest, LoadTextPrefersJsonThenTxtThenTheBareName) {
    struct Case {
        const char *path, *want;
    } cases[] = {{"Both", "from json"}, {"OnlyText", "plain text"}, {"README", "bare"}, {"Skins", R"({"skins":[]})"}};
    for (const auto& c : cases) {
        auto got = Resources::LoadText(c.path);
        ASSERT_TRUE(got) << c.path;
        EXPECT_EQ(*got, c.want);
    }
    EXPECT_FALSE(Resources::LoadText("Missing"));
    // Several file names are tried for one request, but the miss is logged once.
    EXPECT_EQ(CountLog(LogLevel::Error, "Missing"), 1);
}

TEST_F(ResourcesTest, ListFolderSortsByNameWithoutExtensionAndFilters) {
    const auto got = Resources::ListFolder("Sprites", {".png"});
    // "a" < "a-b" by stem although "a-b.png" < "a.png" as whole names; upper
    // case before lower and UTF-8 after ASCII, byte by byte. Hidden files,
    // other extensions, folders and deeper files are left out.
    const std::vector<std::string> want = {Res("Sprites/B.png"), Res("Sprites/a.png"), Res("Sprites/a-b.png"),
                                           Res("Sprites/b.png"), Res("Sprites/\xc3\xa9.png")};
    EXPECT_EQ(got, want);
    const std::vector<std::string> mixed = {Res("Sprites/c.jpg"), Res("Sprites/notes.txt")};
    // The trailing slash is accepted, and the order of the extensions does not affect the result:
    // .txt is given first, yet c.jpg sorts ahead of notes.txt.
    EXPECT_EQ(Resources::ListFolder("Sprites/", {".txt", ".jpg"}), mixed);
    EXPECT_TRUE(Resources::ListFolder("Sprites", {".wav"}).empty());
    EXPECT_EQ(CountLog(LogLevel::Error, ""), 0);
}

TEST_F(ResourcesTest, ListFolderOfAMissingOrEscapingFolderIsEmptyAndLogged) {
    // One name is absent, one climbs out of resources/, and one is a file rather than a folder.
    for (const char* bad : {"NoSuchFolder", "../", "Skins.json"}) {
        Log::Clear();
        EXPECT_TRUE(Resources::ListFolder(bad, {".json", ".png"}).empty()) << bad;
        EXPECT_EQ(CountLog(LogLevel::Error, bad), 1) << bad;
    }
}

TEST_F(ResourcesTest, WithoutARootEveryLookupFails) {
    Resources::SetRoot("");
    EXPECT_TRUE(Resources::Root().empty());
    EXPECT_FALSE(Resources::Find("Skins", {".json"}));
    EXPECT_TRUE(Resources::ListFolder("Sprites", {".png"}).empty());
    // SetUp cleared the log, so the two failed lookups account for both lines and asking for the
    // root adds none.
    EXPECT_EQ(CountLog(LogLevel::Error, "no content folder"), 2);
}

}  // namespace
