// Runs and menus on the real content, played through taps and keys: the
// sequences that used to go wrong, each with what a player should see.
#include <glm/geometric.hpp>

#include "ads/AdsManager.h"
#include "persistence/DataStream.h"
#include "platform/ads/AdService.h"
#include "platform/core/Component.h"
#include "platform/core/TypeInfo.h"
#include "platform/input/Input.h"
#include "skins/SkinDatabase.h"
#include "ui/UiDriver.h"

using namespace ui_paths;

namespace {
const std::string kDoubleCoins = "Canvas/Level Passed/Card/Double Coins";
const std::string kRevive = "Canvas/Level Failed/Card/Revive";

// A fresh device that resumes at a level, the tutorial seen long ago.
void LaunchAt(UiDriver& d, const std::string& biome, int level, int coins = 0,
              std::optional<ShowResult> ads = std::nullopt) {
    d.Open();
    if (ads) {
        AdSettings s;
        s.gameIdAndroid = "1234567";
        s.gameIdIos = "7654321";
        s.readyDelay = 0.5f;
        s.forced = ads;
        AdService::Get().Configure(s);
    }
    Prefs::SetInt(PrefKeys::FirstRun, 1);
    StoreResumePoint(biome, level);
    if (coins) Prefs::SetInt(PrefKeys::PlayerCoins, coins);
    d.Load();
}

bool WaitShown(UiDriver& d, const std::string& path, float seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60) && !d.Shown(path); ++i) d.Frames(1);
    return d.Shown(path);
}

std::string PlanetName(UiDriver& d) {
    SceneObject* p = d.GetScene().FindWithTag("Planet");
    return p ? p->Name() : "<no planet>";
}

void PressA(UiDriver& d) {
    Input::PressKey(Key::A);
    d.Frames(1);
}
}  // namespace

// ---- a water loss, then Replay or Menu ---------------------------------------

struct WaterCase {
    const char* name;
    const char* biome;
    int level;
    const char* button;
    friend void PrintTo(const WaterCase& c, std::ostream* os) { *os << c.name; }
};

class AfterAWaterLoss : public ::testing::TestWithParam<WaterCase> {
protected:
    UiDriver d;
};

// Nobody steers, the ball rolls into water; twelve seconds later the player
// moves on. The old planet's water must not drown the ball again.
TEST_P(AfterAWaterLoss, TheNextRunOrTheMenuIsNotDrownedAgain) {
    const WaterCase c = GetParam();
    LaunchAt(d, c.biome, c.level);
    d.StartRun(0.0f);
    ASSERT_TRUE(WaitShown(d, kFailed, 50.0f));
    ASSERT_NE(d.Ca().ObjectToDestroy(), nullptr);
    ASSERT_EQ(d.Ca().ObjectToDestroy()->Tag(), "Water");
    d.Seconds(12.0f);

    ASSERT_TRUE(d.Tap(c.button));
    d.Frames(30);
    EXPECT_FALSE(d.Shown(kFailed));
    d.Frames(72);
    EXPECT_FALSE(d.Shown(kFailed));
    if (std::string(c.button) == "Replay") {
        EXPECT_TRUE(d.Game().IsPlaying());
        EXPECT_TRUE(d.Shown(kGameplay));
        EXPECT_GT(d.Pc().Distance(), 0.0f);
    } else {
        EXPECT_FALSE(d.Game().IsPlaying());
        EXPECT_TRUE(d.Shown(kMainMenu));
        EXPECT_FLOAT_EQ(d.Pc().Distance(), 0.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, AfterAWaterLoss,
                         ::testing::Values(WaterCase{"Racing5_Replay", "Racing", 4, "Replay"},
                                           WaterCase{"Racing5_Menu", "Racing", 4, "Menu"},
                                           WaterCase{"Candy3_Replay", "Candy", 2, "Replay"},
                                           WaterCase{"Candy3_Menu", "Candy", 2, "Menu"}),
                         [](const auto& info) { return std::string(info.param.name); });

// An object on its way out takes part in no contact, at the engine's depth.
namespace {
struct TriggerProbe final : Component {
    static void Describe(TypeInfo<TriggerProbe>&) {}
    void OnTriggerEnter(Collider&) override { ++enters; }
    int enters = 0;
};
}  // namespace

struct DyingCase {
    const char* name;
    bool destroy, deactivate;
    int enters;
    friend void PrintTo(const DyingCase& c, std::ostream* os) { *os << c.name; }
};

class DyingZone : public ::testing::TestWithParam<DyingCase> {};

TEST_P(DyingZone, TouchesNothingOnceItIsOnItsWayOut) {
    const DyingCase c = GetParam();
    GameWorld w;
    TypeRegistry::Register<TriggerProbe>("TriggerProbe");
    using nlohmann::json;
    Scene& s = w.Load(
        {{"objects",
          {{{"name", "Zone"}, {"components", {{{"type", "BoxCollider"}, {"size", {2, 2, 2}}, {"isTrigger", true}}}}},
           {{"name", "Ball"},
            {"position", {10, 0, 0}},
            {"components",
             {{{"type", "RigidBody"}, {"useGravity", false}},
              {{"type", "SphereCollider"}, {"radius", 0.5}},
              {{"type", "TriggerProbe"}}}}}}}});
    w.Frames(2);
    SceneObject* zone = s.Find("Zone");
    SceneObject* ball = s.Find("Ball");
    ASSERT_TRUE(zone && ball);
    // In one frame, before physics runs: the zone goes, the ball moves into it.
    if (c.destroy) s.Destroy(zone);
    if (c.deactivate) zone->SetActive(false);
    ball->GetTransform().SetPosition({0, 0, 0});
    w.Frames(3);
    EXPECT_EQ(ball->GetComponent<TriggerProbe>()->enters, c.enters);
}

INSTANTIATE_TEST_SUITE_P(Engine, DyingZone,
                         ::testing::Values(DyingCase{"kept", false, false, 1}, DyingCase{"destroyed", true, false, 0},
                                           DyingCase{"deactivated", false, true, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- colliders out of every body's reach ------------------------------------
// A standalone collider that no body can reach is left where the physics world
// last had it. The ball must meet each one just as if all of them were moved
// every step: the same wheel of triggers turns past the ball, once alone and
// once beside a watcher body whose huge trigger keeps every collider in reach.
namespace {
struct EntryLog final : Component {
    static void Describe(TypeInfo<EntryLog>&) {}
    void OnTriggerEnter(Collider& other) override { entries.push_back(std::to_string(step) + " " + other.Owner().Name()); }
    std::vector<std::string> entries;
    int step = 0;
};

std::vector<std::string> WheelEntries(bool watcher) {
    using nlohmann::json;
    GameWorld w;
    TypeRegistry::Register<EntryLog>("EntryLog");
    // Rim points at radius 3 about the X axis; each piece's own +Y points out of the rim.
    auto piece = [](const std::string& name, float degrees, float out, json comps, json extra = json::object()) {
        const float a = glm::radians(degrees);
        json o = {{"name", name},
                  {"position", {0, out * std::cos(a), out * std::sin(a)}},
                  {"rotation", {degrees, 0, 0}},
                  {"components", comps}};
        for (auto& [k, v] : extra.items()) o[k] = v;
        return o;
    };
    const json trigger = {{"isTrigger", true}};
    auto with = [&](json c) {
        c.update(trigger);
        return json::array({c});
    };
    json pieces = json::array(
        {piece("Sphere", 40, 3, with({{"type", "SphereCollider"}, {"radius", 0.3}})),
         piece("Tall Box", 100, 3, with({{"type", "BoxCollider"}, {"size", {0.4, 0.4, 0.4}}}), {{"scale", {1, 2, 1}}}),
         piece("Capsule", 160, 3, with({{"type", "CapsuleCollider"}, {"radius", 0.2}, {"height", 1.2}, {"direction", 2}})),
         // Its origin is deep inside the wheel; its shape, moved out by its centre, is on the rim.
         piece("Offset Sphere", 220, 1, with({{"type", "SphereCollider"}, {"radius", 0.3}, {"center", {0, 2, 0}}})),
         // Under a scaled parent: the scale reaches the child's shape and its place.
         piece("Group", 290, 1.5, json::array(),
               {{"scale", {2, 2, 2}},
                {"children", json::array({{{"name", "Nested Box"},
                                           {"position", {0, 0.75, 0}},
                                           {"components", with({{"type", "BoxCollider"}, {"size", {0.2, 0.2, 0.2}}})}}})}})});
    json objects = json::array(
        {{{"name", "Wheel"}, {"children", pieces}},
         {{"name", "Ball"},
          {"position", {0, 3, 0}},
          {"components",
           {{{"type", "RigidBody"}, {"useGravity", false}}, {{"type", "SphereCollider"}, {"radius", 0.5}}, {{"type", "EntryLog"}}}}}});
    if (watcher)
        objects.push_back({{"name", "Watcher"},
                           {"components",
                            {{{"type", "RigidBody"}, {"useGravity", false}, {"kinematic", true}},
                             {{"type", "SphereCollider"}, {"radius", 20}, {"isTrigger", true}}}}});
    Scene& s = w.Load({{"objects", objects}});
    FrameLoop loop;
    loop.Step(s, 0.02f);
    Transform& wheel = s.Find("Wheel")->GetTransform();
    EntryLog& log = *s.Find("Ball")->GetComponent<EntryLog>();
    for (int i = 1; i <= 190; ++i) {  // a little over one turn
        log.step = i;
        wheel.SetRotation(glm::angleAxis(glm::radians(-2.0f * float(i)), glm::vec3(1, 0, 0)));
        loop.Step(s, 0.02f);
    }
    // The ball is inside the watcher's trigger from the start; that entry is not the wheel's.
    std::erase_if(log.entries, [](const std::string& e) { return e.ends_with(" Watcher"); });
    return log.entries;
}
}  // namespace

TEST(OutOfReach, TheBallMeetsEveryColliderAsIfAllWereMovedEveryStep) {
    const std::vector<std::string> alone = WheelEntries(false);
    const std::vector<std::string> watched = WheelEntries(true);
    EXPECT_EQ(alone, watched);
    // Each piece reaches the top of the wheel once in the turn.
    ASSERT_EQ(alone.size(), 5u) << ::testing::PrintToString(alone);
    for (const char* name : {"Sphere", "Tall Box", "Capsule", "Offset Sphere", "Nested Box"})
        EXPECT_EQ(std::count_if(alone.begin(), alone.end(),
                                [&](const std::string& e) { return e.substr(e.find(' ') + 1) == name; }),
                  1)
            << name;
}

// ---- a drowned ball ---------------------------------------------------------

TEST(DrownedBall, ComesToRestInsideThePlanetAndTheCameraStaysOnIt) {
    UiDriver d;
    LaunchAt(d, "Racing", 4);
    d.StartRun(0.0f);
    ASSERT_TRUE(WaitShown(d, kFailed, 40.0f));
    SceneObject* planet = d.GetScene().FindWithTag("Planet");
    ASSERT_NE(planet, nullptr);
    const glm::vec3 centre = planet->GetTransform().Position();
    d.Frames(2000);
    const glm::vec3 first = d.Ball().GetTransform().Position();
    d.Seconds(15.0f);
    const glm::vec3 later = d.Ball().GetTransform().Position();
    EXPECT_LT(glm::length(later - centre), 6.0f) << "under the planet's surface";
    EXPECT_GT(glm::length(later - centre), 0.5f) << "not at the centre, where the pull has no bound";
    EXPECT_LT(glm::length(later - first), 0.01f) << "at rest";
    SceneObject* cam = d.GetScene().Find("Gameplay Camera");
    ASSERT_NE(cam, nullptr);
    EXPECT_LT(glm::length(cam->GetTransform().Position() - centre), 30.0f);
}

// ---- choosing a world -------------------------------------------------------

TEST(WorldChoice, BackFromABoughtWorldLeavesTheWorldAndLevelAsTheyWere) {
    UiDriver d;
    LaunchAt(d, "Earth", 1, 5000);
    EXPECT_EQ(d.Text(kLevelText), "Earth\nLevel 2");
    d.Tap("Levels");
    d.Tap("Desert");  // buys it
    d.Tap("Desert");  // opens its level menu
    ASSERT_TRUE(d.Shown(kLevelMenu));
    // Desert's own locks: only its first level can be chosen.
    EXPECT_FALSE(d.ButtonAt(kLevels + "2")->Interactable());
    d.Tap("Back");
    d.Tap("Back");
    ASSERT_TRUE(d.Shown(kMainMenu));
    EXPECT_EQ(d.Game().CurrentBiome(), "Earth");
    EXPECT_EQ(d.Game().CurrentLevel(), 1);
    d.Tap("Play");
    d.Seconds(1.5f);
    EXPECT_EQ(PlanetName(d), "Planet Earth 2");
    EXPECT_EQ(d.Text(kLevelText), "Earth\nLevel 2");

    // Choosing one of its levels is what makes it current.
    d.WinRun();
    ASSERT_TRUE(d.Shown(kPassed));
    d.Tap("Menu");
    d.Seconds(0.5f);
    d.Tap("Levels");
    d.Tap("Desert");
    d.Tap("1");
    EXPECT_EQ(d.Game().CurrentBiome(), "Desert");
    EXPECT_EQ(d.Game().CurrentLevel(), 0);
    EXPECT_EQ(d.Text(kLevelText), "Desert\nLevel 1");
    EXPECT_EQ(PlanetName(d), "Planet Desert 1");
}

// ---- Replay and Next after a win ------------------------------------------------

struct AfterWinCase {
    const char* button;
    int level;
    const char* planet;
    const char* label;
    friend void PrintTo(const AfterWinCase& c, std::ostream* os) { *os << c.button; }
};

class AfterAWin : public ::testing::TestWithParam<AfterWinCase> {};

TEST_P(AfterAWin, PlaysTheLevelItsButtonNames) {
    const AfterWinCase c = GetParam();
    UiDriver d;
    LaunchAt(d, "Earth", 0);
    d.StartRun();
    d.WinRun();
    ASSERT_TRUE(d.Shown(kPassed));
    d.Seconds(1.5f);  // Next shows once the finish clip has played
    ASSERT_TRUE(d.Tap(c.button));
    d.Seconds(1.5f);
    EXPECT_EQ(d.Game().CurrentLevel(), c.level);
    EXPECT_EQ(PlanetName(d), c.planet);
    EXPECT_EQ(d.Text(kLevelText), c.label);
    EXPECT_TRUE(d.Game().IsPlaying());
    // The next launch resumes where the win led, whichever button was tapped.
    EXPECT_EQ(Prefs::GetInt(PrefKeys::LatestLevel), 1);
}

INSTANTIATE_TEST_SUITE_P(Buttons, AfterAWin,
                         ::testing::Values(AfterWinCase{"Replay", 0, "Planet Earth 1", "Earth\nLevel 1"},
                                           AfterWinCase{"Next", 1, "Planet Earth 2", "Earth\nLevel 2"}),
                         [](const auto& info) { return std::string(info.param.button); });

// ---- key A ------------------------------------------------------------------

struct KeyCase {
    const char* name;
    std::vector<const char*> taps;  // how the player got there
    friend void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }
};

class KeyABehindMenus : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyABehindMenus, DoesNothing) {
    const KeyCase c = GetParam();
    UiDriver d;
    LaunchAt(d, "Earth", 0);
    for (const char* t : c.taps) ASSERT_TRUE(d.Tap(t)) << t;
    PressA(d);
    d.Seconds(2.0f);
    EXPECT_FALSE(d.Game().IsPlaying());
    EXPECT_FALSE(d.Shown(kGameplay));
    EXPECT_FLOAT_EQ(d.Pc().Distance(), 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Menus, KeyABehindMenus,
                         ::testing::Values(KeyCase{"main_menu", {}}, KeyCase{"shop", {"Shop"}},
                                           KeyCase{"biome_menu", {"Levels"}}, KeyCase{"level_menu", {"Levels", "Earth"}},
                                           KeyCase{"shop_closed_again", {"Shop", "Close"}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(KeyA, OnTheGiftPanelDoesNothing) {
    UiDriver d;
    d.Open();
    Prefs::SetInt(PrefKeys::FirstRun, 1);
    Prefs::SetInt(PrefKeys::WinCount, 4);
    d.Load();
    d.StartRun();
    d.WinRun();
    ASSERT_TRUE(d.Shown("Canvas/Gift Panel"));
    PressA(d);
    d.Seconds(2.0f);
    EXPECT_TRUE(d.Shown(kPassed));
    EXPECT_FALSE(d.Shown(kGameplay));
    EXPECT_FALSE(d.Game().IsPlaying());
}

TEST(KeyA, ActsAsNextReplayOrRestartWhereThoseAre) {
    UiDriver d;
    LaunchAt(d, "Earth", 5);
    // In play: a restart of the level.
    d.StartRun(1.0f);
    ASSERT_GT(d.Pc().Distance(), 0.0f);
    PressA(d);
    EXPECT_FLOAT_EQ(d.Pc().Distance(), 0.0f);
    EXPECT_FALSE(d.Game().IsPlaying());
    d.Seconds(1.5f);
    EXPECT_TRUE(d.Game().IsPlaying());
    EXPECT_EQ(PlanetName(d), "Planet Earth 6");
    // After a loss: Replay.
    d.LoseRun();
    ASSERT_TRUE(d.Shown(kFailed));
    PressA(d);
    EXPECT_FALSE(d.Shown(kFailed));
    EXPECT_TRUE(d.Shown(kGameplay));
    d.Seconds(1.5f);
    EXPECT_TRUE(d.Game().IsPlaying());
    // After a win: Next.
    d.WinRun();
    ASSERT_TRUE(d.Shown(kPassed));
    PressA(d);
    EXPECT_FALSE(d.Shown(kPassed));
    d.Seconds(1.5f);
    EXPECT_EQ(PlanetName(d), "Planet Earth 7");
    EXPECT_EQ(d.Text(kLevelText), "Earth\nLevel 7");
}

// ---- the double-coin reward ---------------------------------------------------

struct DoubleCase {
    const char* name;
    float afterAd;   // seconds between the ad and the move
    bool relaunch;   // quit and come back instead of tapping Next
    friend void PrintTo(const DoubleCase& c, std::ostream* os) { *os << c.name; }
};

class DoubleCoinReward : public ::testing::TestWithParam<DoubleCase> {};

TEST_P(DoubleCoinReward, IsKeptWhenThePlayerMovesOn) {
    const DoubleCase c = GetParam();
    UiDriver d;
    LaunchAt(d, "Earth", 0, 0, ShowResult::Finished);
    d.StartRun(1.0f);
    d.Pc().Coin(300);
    d.WinRun();
    ASSERT_TRUE(d.Shown(kPassed));
    ASSERT_EQ(Prefs::GetInt(PrefKeys::PlayerCoins), 300);
    ASSERT_TRUE(d.Tap("Double Coins"));
    d.Seconds(c.afterAd);
    if (c.relaunch) {
        d.Launch();
    } else {
        ASSERT_TRUE(d.Tap("Next"));
        d.Seconds(2.0f);
        // The new run's counter is its own.
        d.Pc().Coin(50);
        d.Seconds(1.0f);
        EXPECT_EQ(d.Pc().Coin(), 50);
    }
    EXPECT_EQ(Prefs::GetInt(PrefKeys::PlayerCoins), 600);
}

INSTANTIATE_TEST_SUITE_P(Moves, DoubleCoinReward,
                         ::testing::Values(DoubleCase{"next_during_count_up", 0.6f, false},
                                           DoubleCase{"next_at_once", 0.05f, false},
                                           DoubleCase{"quit_during_count_up", 0.6f, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RewardOffers, EachResultPanelOffersItsAdEveryTimeItIsShown) {
    UiDriver d;
    // Earth 5 and 6 won, then two losses on Earth 7, which has traps to spare.
    LaunchAt(d, "Earth", 4, 0, ShowResult::Finished);
    d.StartRun(1.0f);
    d.WinRun();
    ASSERT_TRUE(d.Shown(kDoubleCoins));
    d.Tap("Double Coins");
    d.Frames(2);
    EXPECT_FALSE(d.Shown(kDoubleCoins));
    d.Seconds(1.0f);
    d.Tap("Next");
    d.Seconds(1.5f);
    d.WinRun();
    EXPECT_TRUE(d.Shown(kDoubleCoins));

    d.Tap("Next");
    d.Seconds(1.5f);
    d.LoseRun();
    ASSERT_TRUE(d.Shown(kRevive));
    d.Tap("Revive");
    d.Seconds(1.0f);
    ASSERT_TRUE(d.Game().IsPlaying());
    d.LoseRun();
    EXPECT_TRUE(d.Shown(kRevive));
}

// ---- "Selected" in the shop -----------------------------------------------------

TEST(ShopSelected, LooksAndBehavesTheSameAfterAPurchaseAsOnOpening) {
    UiDriver d;
    d.Open();
    Prefs::SetInt(PrefKeys::FirstRun, 1);
    d.Load();
    int id = -1;
    for (const auto& skin : SkinDatabase::Instance()->Skins())
        if (!DataStream::Instance()->unlockedSkins.Contains(skin.ID())) {
            id = skin.ID();
            break;
        }
    ASSERT_GE(id, 0);
    Prefs::SetInt(PrefKeys::PlayerCoins, SkinDatabase::Instance()->FetchSkinByID(id)->Value() * 2);
    d.Tap("Shop");
    Button* buy = d.ButtonAt("Canvas/Shop/Panel/Buy Button");
    const bool onOpening = buy->Interactable();
    EXPECT_EQ(d.Text(kBuyLabel), "Selected");
    d.Tap(std::to_string(id));
    d.Tap("Buy");
    EXPECT_EQ(d.Text(kBuyLabel), "Selected");
    EXPECT_EQ(buy->Interactable(), onOpening);
    EXPECT_FALSE(buy->Interactable());
    EXPECT_EQ(d.Ui().FindButton("Selected"), nullptr) << "nothing to tap";
}

// ---- revived after water ----------------------------------------------------------

TEST(RevivedAfterWater, TheBallRollsOnAndMeetsTheLevelAgain) {
    UiDriver d;
    LaunchAt(d, "Earth", 2, 0, ShowResult::Finished);
    d.StartRun(0.5f);
    d.RollOnto("Water");
    ASSERT_TRUE(WaitShown(d, kFailed, 2.0f));
    d.Seconds(3.0f);
    d.Tap("Revive");
    d.Seconds(1.0f);
    ASSERT_TRUE(d.Game().IsPlaying());
    EXPECT_TRUE(d.Ball().GetComponent<SphereCollider>()->Enabled());
    const int before = d.Pc().Coin();
    d.RollOnto("Coin");
    EXPECT_GT(d.Pc().Coin(), before);
    d.WinRun();
    EXPECT_TRUE(d.Shown(kPassed));
}
