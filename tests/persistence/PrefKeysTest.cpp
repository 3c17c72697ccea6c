// The preference key vocabulary: exact strings, one type per key, and the
// values read while a key is still absent.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "game/GameTestKit.h"
#include "persistence/PrefKeys.h"
#include "skins/BlankMaterials.h"

namespace {
using nlohmann::json;
using Type = Preferences::ValueType;

struct KeyCase {
    const char* constant;  // name of the constant in PrefKeys
    const char* key;       // the stored string
    Type type;
};

// Saves written by older builds carry these exact strings, so a renamed
// constant must never change the text.
const std::vector<KeyCase>& Vocabulary() {
    static const std::vector<KeyCase> v = {
        {"PlayerCoins", PrefKeys::PlayerCoins, Type::Int},     {"CurrentSkin", PrefKeys::CurrentSkin, Type::Int},
        {"WinCount", PrefKeys::WinCount, Type::Int},           {"TotalDistance", PrefKeys::TotalDistance, Type::Float},
        {"LatestBiome", PrefKeys::LatestBiome, Type::String},  {"LatestLevel", PrefKeys::LatestLevel, Type::Int},
        {"FirstRun", PrefKeys::FirstRun, Type::Int},
    };
    return v;
}

// The settings and records kept beside them; the records key is a prefix
// (one string per biome).
const std::vector<KeyCase>& SettingsKeys() {
    static const std::vector<KeyCase> v = {
        {"MusicVolume", PrefKeys::MusicVolume, Type::Float}, {"EffectsVolume", PrefKeys::EffectsVolume, Type::Float},
        {"Vibration", PrefKeys::Vibration, Type::Int},       {"SoundMuted", PrefKeys::SoundMuted, Type::Int},
        {"ReduceMotion", PrefKeys::ReduceMotion, Type::Int},
        {"Steered", PrefKeys::Steered, Type::Int},
        {"BestStarsPrefix", PrefKeys::BestStarsPrefix, Type::String},
        {"BestDistancePrefix", PrefKeys::BestDistancePrefix, Type::String},
        {"Ghost", PrefKeys::Ghost, Type::Int},
        {"MostCoinsPrefix", PrefKeys::MostCoinsPrefix, Type::String},
    };
    return v;
}

TEST(PrefKeys, StringsAreExact) {
    const std::map<std::string, std::string> expected = {
        {"PlayerCoins", "PlayerCoins"}, {"CurrentSkin", "CurrentSkin"},     {"WinCount", "Win Count"},
        {"TotalDistance", "TotalDistance"}, {"LatestBiome", "LatestBiome"}, {"LatestLevel", "LatestLevel"},
        {"FirstRun", "FirstRun"},
    };
    ASSERT_EQ(Vocabulary().size(), expected.size());
    for (const KeyCase& c : Vocabulary()) EXPECT_EQ(std::string(c.key), expected.at(c.constant)) << c.constant;
}

TEST(PrefKeys, AbsentKeysReadAsTheirDefaults) {
    GameWorld w;
    for (const KeyCase& c : Vocabulary()) {
        SCOPED_TRACE(c.key);
        EXPECT_FALSE(Prefs::HasKey(c.key));
        switch (c.type) {
            case Type::Int: EXPECT_EQ(Prefs::GetInt(c.key), 0); break;
            case Type::Float: EXPECT_EQ(Prefs::GetFloat(c.key), 0.0f); break;
            case Type::String: EXPECT_EQ(Prefs::GetString(c.key), ""); break;
        }
        // Reading must not create the key: presence means "written by the game".
        EXPECT_FALSE(Prefs::HasKey(c.key));
    }
}

Type TypeOfCall(const std::string& call) {
    if (call == "Int") return Type::Int;
    if (call == "Float") return Type::Float;
    return Type::String;
}

// Every call site in the game reads and writes a key with the type of the
// table; one SetFloat on "PlayerCoins" would make every later GetInt read 0.
TEST(PrefKeys, EveryCallSiteInTheGameUsesTheKeysType) {
    std::map<std::string, Type> byConstant, byString;
    for (const auto* list : {&Vocabulary(), &SettingsKeys()})
        for (const KeyCase& c : *list) {
            byConstant[c.constant] = c.type;
            byString[c.key] = c.type;
        }
    const std::filesystem::path src = std::filesystem::path(GT_TEST_DATA) / ".." / "src";
    ASSERT_TRUE(std::filesystem::is_directory(src));
    // The journal of a save that belongs to a change of coins (PrefKeys::PendingSave).
    byConstant["PendingSave"] = Type::String;
    const std::regex call(
        R"re(Prefs::(Get|Set|Add)(Int|Float|String)(?:IfAbsent)?\(\s*(PrefKeys::(\w+)|"([^"]*)"|[^,)]*))re");
    int sites = 0;
    for (const auto& dir : {"game", "gameplay", "persistence", "ui", "skins", "audio", "ads"}) {
        if (!std::filesystem::is_directory(src / dir)) continue;
        for (const auto& f : std::filesystem::recursive_directory_iterator(src / dir)) {
            if (f.path().extension() != ".cpp" && f.path().extension() != ".h") continue;
            std::ifstream in(f.path());
            std::stringstream ss;
            ss << in.rdbuf();
            const std::string text = ss.str();
            for (std::sregex_iterator it(text.begin(), text.end(), call), end; it != end; ++it) {
                const std::smatch& m = *it;
                const std::string where = f.path().filename().string() + ": " + m.str(0);
                const Type used = TypeOfCall(m.str(2));
                ++sites;
                if (m[4].matched) {
                    auto k = byConstant.find(m.str(4));
                    ASSERT_NE(k, byConstant.end()) << where << " uses a key outside the vocabulary";
                    EXPECT_EQ(k->second, used) << where;
                } else if (m[5].matched) {
                    auto k = byString.find(m.str(5));
                    ASSERT_NE(k, byString.end()) << where << " uses a key outside the vocabulary";
                    EXPECT_EQ(k->second, used) << where;
                } else {
                    ADD_FAILURE() << where << ": the key is neither a PrefKeys constant nor a literal";
                }
            }
        }
    }
    // The scan itself must have found the game's calls, or it proves nothing.
    EXPECT_GT(sites, 0);
}

// The values the game stores at start-up land in the store with their type.
TEST(PrefKeys, StartUpWritesKeepTheirTypes) {
    GameWorld w;
    UseBlankMaterials();
    const json ball = {{"name", "Ball"}, {"components", json::array({{{"type", "MeshFilter"}}})}};
    const json skins = {{"type", "SkinManager"},
                        {"ball", "Player/Ball"},
                        {"playerMat", "test/ball.mat"},
                        {"textureAtlas", {"textures/skins/SkinAtlas_0.png", "textures/skins/SkinAtlas_1.png"}}};
    json objects = json::array();
    objects.push_back({{"name", "Store"}, {"components", json::array({{{"type", "DataStream"}}})}});
    objects.push_back({{"name", "Catalogue"}, {"components", json::array({{{"type", "SkinDatabase"}}})}});
    objects.push_back({{"name", "Player"}, {"children", json::array({ball})}});
    objects.push_back({{"name", "Skins"}, {"components", json::array({skins})}});
    objects.push_back({{"name", "Game Manager"}, {"components", json::array({{{"type", "GameManager"}}})}});
    w.Load({{"objects", objects}});
    w.Frames(1);
    std::map<std::string, Type> expected;
    for (const KeyCase& c : Vocabulary()) expected[c.key] = c.type;
    bool sawFirstRun = false, sawWinCount = false, sawSkin = false;
    for (const Preferences::Entry& e : w.Store().All()) {
        auto k = expected.find(e.key);
        ASSERT_NE(k, expected.end()) << "'" << e.key << "' is not a game key";
        EXPECT_EQ(e.type, k->second) << e.key;
        sawFirstRun |= e.key == PrefKeys::FirstRun;
        sawWinCount |= e.key == PrefKeys::WinCount;
        sawSkin |= e.key == PrefKeys::CurrentSkin;
    }
    EXPECT_TRUE(sawFirstRun);
    EXPECT_TRUE(sawWinCount);
    EXPECT_TRUE(sawSkin);
    EXPECT_EQ(Prefs::GetInt(PrefKeys::FirstRun), 1);
    EXPECT_EQ(Prefs::GetInt(PrefKeys::WinCount), 0);
}
}  // namespace
