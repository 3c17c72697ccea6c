// The skin catalogue read from JSON text: what loads, where loading stops,
// and the real content's catalogue.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/GameTestKit.h"
#include "skins/SkinDatabase.h"

namespace {
using nlohmann::json;

// A complete element with the five keys the loader needs. Value follows from the id, so
// SkinJson(0, ...) costs 0 and SkinJson(2, ...) costs 200 with texture "skin_2".
json SkinJson(int id, const std::string& name, const std::string& uv = "full") {
    return {{"id", id}, {"name", name}, {"value", 100 * id}, {"texture", "skin_" + std::to_string(id)}, {"uv", uv}};
}

// Gives each test a fresh world holding one SkinDatabase component, already filled from the real
// catalogue. Tests then call LoadFrom, which replaces that list instead of adding to it.
class SkinDatabaseTest : public ::testing::Test {
protected:
    // Order matters: loading the world creates the component, so Instance() is asked for
    // afterwards. The log is cleared last, so ErrorLogged() sees just what the test itself causes.
    void SetUp() override {
        const json catalogue = {{"name", "Skin Database"},
                                {"components", json::array({{{"type", "SkinDatabase"}}})}};
        world.Load({{"objects", json::array({catalogue})}});
        db = SkinDatabase::Instance();
        ASSERT_NE(db, nullptr);
        Log::Clear();
    }
    std::vector<int> Ids() const {
        std::vector<int> ids;
        for (const auto& s : db->Skins()) ids.push_back(s.ID());
        return ids;
    }
    static bool ErrorLogged() {
        for (const LogLine& l : Log::Lines())
            if (l.level == LogLevel::Error) return true;
        return false;
    }

    GameWorld world;
    // Points at the component inside world, which owns it; nothing here deletes it.
    SkinDatabase* db = nullptr;
};

TEST_F(SkinDatabaseTest, TheGamesCatalogueHoldsIdsInOrder) {
    // Loaded from the content's "Skins" resource when the component was created.
    const auto& skins = db->Skins();
    // A lower bound, so the content can gain skins without breaking this test.
    ASSERT_GE(skins.size(), 32u);
    for (size_t i = 0; i < skins.size(); ++i) {
        EXPECT_EQ(skins[i].ID(), static_cast<int>(i));
        // Comparing addresses shows that the lookup returns the list's own entry, not a copy.
        EXPECT_EQ(db->FetchSkinByID(static_cast<int>(i)), &skins[i]);
        EXPECT_FALSE(skins[i].Texture().empty()) << i;
        EXPECT_GE(skins[i].Value(), 0) << i;
    }
    EXPECT_EQ(skins[0].Value(), 0) << "skin 0 is owned from the start and costs nothing";
    // Ids run from 0 to size - 1, so size is the first id with no skin.
    EXPECT_EQ(db->FetchSkinByID(static_cast<int>(skins.size())), nullptr);
    EXPECT_EQ(db->FetchSkinByID(-1), nullptr);
}

// Id 3 sits at index 0 here, so an id need not match its position outside the real catalogue.
TEST_F(SkinDatabaseTest, AllFiveValuesReachTheSkin) {
    db->LoadFrom(R"([{"id": 3, "name": "Zebra", "value": 1250, "texture": "skin_03", "uv": "half"}])");
    ASSERT_EQ(db->Skins().size(), 1u);
    const auto& s = db->Skins()[0];
    EXPECT_EQ(s.ID(), 3);
    EXPECT_EQ(s.Name(), "Zebra");
    EXPECT_EQ(s.Value(), 1250);
    EXPECT_EQ(s.Texture(), "skin_03");
    EXPECT_EQ(s.UV(), "half");
    EXPECT_FALSE(ErrorLogged());
}

// An empty array is valid input and logs nothing, unlike the empty text in UnreadableText.
TEST_F(SkinDatabaseTest, EmptyArrayGivesAnEmptyCatalogue) {
    db->LoadFrom("[]");
    EXPECT_TRUE(db->Skins().empty());
    EXPECT_EQ(db->FetchSkinByID(0), nullptr);
    EXPECT_FALSE(ErrorLogged());
}

TEST_F(SkinDatabaseTest, DuplicateIdsResolveToTheFrontOne) {
    db->LoadFrom(json::array({SkinJson(0, "Classic"), SkinJson(1, "First"), SkinJson(1, "Second")}).dump());
    ASSERT_EQ(db->Skins().size(), 3u);
    ASSERT_NE(db->FetchSkinByID(1), nullptr);
    EXPECT_EQ(db->FetchSkinByID(1)->Name(), "First");
    // Both duplicates stay in the list; index 1 is the earlier of the two.
    EXPECT_EQ(db->FetchSkinByID(1), &db->Skins()[1]);
}

TEST_F(SkinDatabaseTest, ExtraKeysAreIgnored) {
    json s = SkinJson(0, "Classic");
    s["rarity"] = "common";
    s["tags"] = json::array({1, 2});
    // Keys are case-sensitive, so this string must not be taken for "id", where it would stop the
    // loading.
    s["ID"] = "not the id";
    db->LoadFrom(json::array({s, SkinJson(1, "Next")}).dump());
    EXPECT_EQ(Ids(), (std::vector<int>{0, 1}));
    EXPECT_FALSE(ErrorLogged());
}

TEST_F(SkinDatabaseTest, UvTextIsKeptExactly) {
    db->LoadFrom(json::array({SkinJson(0, "a", "full"), SkinJson(1, "b", "Full"), SkinJson(2, "c", "full ")}).dump());
    ASSERT_EQ(db->Skins().size(), 3u);
    EXPECT_EQ(db->Skins()[0].UV(), "full");
    EXPECT_EQ(db->Skins()[1].UV(), "Full");
    EXPECT_EQ(db->Skins()[2].UV(), "full ");
}

// An element that can't become a skin stops loading there: the skins before
// it stay, the ones after it are not read, and an error is logged.
struct BadElement {
    // Becomes the end of the test's name, so it must be unique and hold only letters, digits or
    // underscores.
    const char* name;
    json element;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// BadElement.
void PrintTo(const BadElement& b, std::ostream* os) { *os << b.element.dump(); }
class StopsAtBadElement : public SkinDatabaseTest, public ::testing::WithParamInterface<BadElement> {};

TEST_P(StopsAtBadElement, KeepsTheEarlierSkins) {
    // The bad element is third, with a good one after it: ids 0 and 1 alone prove that loading
    // stopped, where skipping would also have kept 3.
    const json text = json::array({SkinJson(0, "a"), SkinJson(1, "b"), GetParam().element, SkinJson(3, "d")});
    db->LoadFrom(text.dump());
    EXPECT_EQ(Ids(), (std::vector<int>{0, 1}));
    EXPECT_TRUE(ErrorLogged());
    EXPECT_EQ(db->FetchSkinByID(3), nullptr);
}
// Starts from a valid skin, so the missing key is the sole reason for rejection.
json Without(const char* key) {
    json s = SkinJson(2, "c");
    s.erase(key);
    return s;
}
json With(const char* key, json value) {
    json s = SkinJson(2, "c");
    s[key] = std::move(value);
    return s;
}
// The numbers sit at conversion edges. 4294967296 is 2^32 and would become id 0 if cut to 32 bits;
// -2147483649 would wrap to 2147483647, a positive price; 2.5 would truncate to a valid 2.
// 2000000000 and -2147483648 do fit an int32, so a range check on the type alone isn't enough to
// reject them.
INSTANTIATE_TEST_SUITE_P(
    SkinDatabase, StopsAtBadElement,
    ::testing::Values(BadElement{"idAsString", With("id", "2")}, BadElement{"valueAsString", With("value", "300")},
                      BadElement{"idWithFraction", With("id", 2.5)}, BadElement{"idTooBig", With("id", 4294967296LL)},
                      BadElement{"valueBelowInt32", With("value", -2147483649LL)},
                      BadElement{"negativeValue", With("value", -100)},
                      BadElement{"smallestIntValue", With("value", -2147483648LL)},
                      BadElement{"valueBeyondAnyPrice", With("value", 2000000000)},
                      BadElement{"idNull", With("id", nullptr)}, BadElement{"noId", Without("id")},
                      BadElement{"noName", Without("name")}, BadElement{"noValue", Without("value")},
                      BadElement{"noTexture", Without("texture")}, BadElement{"noUv", Without("uv")},
                      BadElement{"notAnObject", json::array({2, "c"})}, BadElement{"number", 2}),
    [](const ::testing::TestParamInfo<BadElement>& i) { return std::string(i.param.name); });

struct BadText {
    const char* name;
    std::string text;
};
// The quotes keep the empty text visible in a failure message.
void PrintTo(const BadText& b, std::ostream* os) { *os << '"' << b.text << '"'; }
class UnreadableText : public SkinDatabaseTest, public ::testing::WithParamInterface<BadText> {};

TEST_P(UnreadableText, LogsAnErrorAndLeavesTheListEmpty) {
    ASSERT_FALSE(db->Skins().empty()) << "starts from the real catalogue, so emptying shows";
    db->LoadFrom(GetParam().text);
    EXPECT_TRUE(db->Skins().empty());
    EXPECT_TRUE(ErrorLogged());
    EXPECT_EQ(db->FetchSkinByID(0), nullptr);
}
// objectRoot would be a valid skin inside an array, so it fails for its root alone.
// trailingGarbage begins with a complete empty array, so a parser that stopped there would log no
// error. nestedTooDeep is balanced JSON 100000 levels deep, enough to endanger the stack of code
// that recurses once per level.
INSTANTIATE_TEST_SUITE_P(
    SkinDatabase, UnreadableText,
    ::testing::Values(BadText{"notJson", "skins: classic, zebra"}, BadText{"empty", ""},
                      BadText{"cutShort", R"([{"id": 0, "name": "Classic", "value": 0,)"},
                      BadText{"objectRoot", R"({"id": 0, "name": "a", "value": 0, "texture": "t", "uv": "full"})"},
                      BadText{"trailingGarbage", R"([] x)"},
                      BadText{"nestedTooDeep", std::string(100000, '[') + std::string(100000, ']')}),
    [](const ::testing::TestParamInfo<BadText>& i) { return std::string(i.param.name); });
}  // namespace
