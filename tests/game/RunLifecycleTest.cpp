// One run on a small scene: the start with its delay, the lost and won ends,
// the win counter and its skin gifts, and the double-coin count-up.
#include <gtest/gtest.h>

#include <set>

#include "audio/SoundManager.h"
#include "game/GameManager.h"
#include "game/GameTestKit.h"
#include "gameplay/CharacterActions.h"
#include "gameplay/PlanetControl.h"
#include "gameplay/PlayerController.h"
#include "gameplay/SmallScenes.h"
#include "persistence/DataStream.h"
#include "persistence/PrefKeys.h"
#include "platform/ui/TextLabel.h"
#include "skins/SkinDatabase.h"

namespace {
using nlohmann::json;

// The run manager's object with the interface manager and the planet loader,
// which has one Earth level: a planet under "Earth" and its template.
json RunScene() {
    // The template stands beside the "Earth" object and not under it, so the path "Earth/Level 1"
    // finds the level's own planet while this one serves as the source for copies.
    json planetTemplate = scenes::Planet("Earth Level 1", {0, 0, 0}, json::object(), -0.003f, false);
    // References of the form "#template" are looked up by id, not by name. "#score" and "#passed"
    // below work the same way, so renaming an id means changing its reference too.
    planetTemplate["id"] = "template";
    return {{"objects",
             json::array(
                 {scenes::SoundPlayer(),
                  {{"name", "Data Stream"}, {"components", json::array({{{"type", "DataStream"}}})}},
                  {{"name", "Skin Database"}, {"components", json::array({{{"type", "SkinDatabase"}}})}},
                  {{"name", "Skin Manager"}, {"components", json::array({{{"type", "SkinManager"}}})}},
                  {{"name", "Game Manager"},
                   {"components",
                    json::array({{{"type", "GameManager"}},
                                 {{"type", "GameUIManager"},
                                  {"scoreText", "#score"},
                                  {"levelPassed", "#passed"},
                                  {"soundManager", "#sound"}},
                                 {{"type", "PlanetLoader"},
                                  {"earthPlanets", {"Earth/Level 1"}},
                                  {"earthPlanetsPrfb", {"#template"}},
                                  {"earth", "Earth"},
                                  {"CA", "#player"}}})}},
                  {{"name", "Score"}, {"id", "score"}, {"components", json::array({{{"type", "TextLabel"}}})}},
                  {{"name", "Level Passed"}, {"id", "passed"}, {"active", false}},
                  {{"name", "Earth"},
                   {"position", {0, -5.5, 0}},
                   {"children", json::array({scenes::Planet("Level 1", {0, 0, 0}, json::object(), -0.003f,
                                                            false)})}},
                  planetTemplate,
                  scenes::Ball()})}};
}

// Each test stores the preferences it needs, calls Make, ends a run through Lose or Win, then
// counts frames of 1/60 s until the result is due. Both helpers start a routine and return at
// once, so nothing is recorded until frames have passed.
class RunLifecycle : public ::testing::Test {
protected:
    // The audio device is reached through a static call and is not part of the fixture, so sounds
    // logged by an earlier test would otherwise count in this one.
    void SetUp() override { Audio::Device().ClearEvents(); }
    // Preference values a test wants in place before the scene starts.
    void Make() {
        // The scene must be loaded before the lookups, since the managers and the ball are objects
        // in it. The closing frame lets startup code run: the win count is read from the store, or
        // first written to it, by then.
        world.Load(RunScene());
        gm = GameManager::Instance();
        ds = DataStream::Instance();
        SceneObject* player = world.GetScene().Find("Player");
        ASSERT_TRUE(gm && ds && player);
        pc = player->GetComponent<PlayerController>();
        ca = player->GetComponent<CharacterActions>();
        world.Frames(1);
    }
    // The end of a run as the ball's contact starts it.
    void Lose(float distance) {
        // FinishGame without a coin count is the lost end; the count is what makes it a win in the
        // helpers below. The routine runs on the ball's component, and play stops right after it
        // has started.
        ca->StartRoutine(gm->FinishGame(distance));
        gm->IsPlaying(false);
    }
    // The same number goes to the ball's counter and to FinishGame. The argument feeds the score
    // and the credited coins, while the counter is what a later double-coin reward pays out.
    void Win(float distance, int coins) {
        pc->Coin(coins);
        ca->StartRoutine(gm->FinishGame(distance, coins));
        gm->IsPlaying(false);
    }
    // Plays a whole win: 30 frames are 0.5 s, exactly the wait before a result is recorded, so
    // callers can read the stored values as soon as this returns.
    void Win(const std::string& biome, int level, float distance, int coins) {
        gm->CurrentBiome(biome);
        gm->CurrentLevel(level);
        Win(distance, coins);
        world.Frames(30);
    }
    TextLabel& Score() { return *world.GetScene().Find("Score")->GetComponent<TextLabel>(); }

    // The world owns the scene. The pointers below only borrow from it and stay null until Make
    // has run.
    GameWorld world;
    GameManager* gm = nullptr;
    DataStream* ds = nullptr;
    PlayerController* pc = nullptr;
    CharacterActions* ca = nullptr;
};

TEST_F(RunLifecycle, StartGameZeroesTheCountersLoadsAFreshPlanetAndPlaysAfterTheDelay) {
    Make();
    SceneObject* before = world.GetScene().FindWithTag("Planet");
    ASSERT_NE(before, nullptr);
    // A Ref turns false once its object is destroyed, which a plain pointer could not show. It has
    // to be taken before StartGame replaces the planet.
    Ref<SceneObject> old(before);
    // Values other than zero, so that the reset by StartGame can be seen.
    pc->Distance(12.5f);
    pc->Coin(70);
    gm->StartGame();
    EXPECT_EQ(pc->Distance(), 0);
    EXPECT_EQ(pc->Coin(), 0);
    EXPECT_FALSE(gm->IsPlaying());
    // The counters are zero at once, but the exchange of planets is checked only after a frame.
    // The new planet is looked up again by tag because the old pointer no longer holds.
    world.Frames(1);
    EXPECT_FALSE(old) << "the level's planet is replaced by a fresh copy";
    SceneObject* fresh = world.GetScene().FindWithTag("Planet");
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh->GetComponent<PlanetControl>(), nullptr);
    // One frame has run already, so these 70 make 71, or 1.183 s. The next one reaches 72 / 60 =
    // 1.2 s and play begins.
    world.Frames(70);
    EXPECT_FALSE(gm->IsPlaying()) << "frame 71";
    world.Frames(1);
    EXPECT_TRUE(gm->IsPlaying()) << "frame 72: 1.2 s";
}

TEST_F(RunLifecycle, LostRunAddsTheDistanceKeepsTheLevelAndForfeitsTheCoins) {
    // Stored totals must be in place before Make loads the scene. They are not zero, so that
    // adding (10 + 12.5 = 22.5) can be told from overwriting, and forfeited coins from an empty
    // purse.
    world.Store().SetFloat(PrefKeys::TotalDistance, 10.0f);
    world.Store().SetInt(PrefKeys::PlayerCoins, 100);
    Make();
    gm->CurrentBiome("Candy");
    gm->CurrentLevel(4);
    pc->Coin(40);
    // The shield is up when the run ends, so the checks below can show that the end of a run takes
    // it down, both the flag and the visible object.
    ca->ActivateShield();
    Lose(12.5f);
    // 29 frames are 0.483 s, one short of the delay. Totals and the ball's coins must still be
    // untouched here, and the single frame after this brings every change at once.
    world.Frames(29);
    EXPECT_FLOAT_EQ(Prefs::GetFloat(PrefKeys::TotalDistance), 10.0f) << "not before 0.5 s";
    EXPECT_EQ(pc->Coin(), 40);
    world.Frames(1);
    EXPECT_FLOAT_EQ(Prefs::GetFloat(PrefKeys::TotalDistance), 22.5f);
    EXPECT_EQ(Prefs::GetString(PrefKeys::LatestBiome), "Candy");
    EXPECT_EQ(Prefs::GetInt(PrefKeys::LatestLevel), 4);
    EXPECT_EQ(gm->CurrentLevel(), 4);
    EXPECT_EQ(Prefs::GetInt(PrefKeys::PlayerCoins), 100);
    EXPECT_EQ(pc->Coin(), 0);
    EXPECT_FALSE(ca->IsShield());
    EXPECT_FALSE(ca->shiled->ActiveSelf());
    EXPECT_EQ(Prefs::GetInt(PrefKeys::WinCount), 0) << "a loss is no win";
}

// ---- won runs ------------------------------------------------------------

struct BiomeRow {
    const char* name;
    // Pointers to members let one test body reach any biome's tables: ds->*row.score picks the
    // array that belongs to the row.
    DataStream::IntArray DataStream::*score;
    DataStream::IntArray DataStream::*star;
    DataStream::LockArray DataStream::*lock;
    const char* file;
};

// WinCase refers to these rows by position, so changing their order changes which biome a case
// tests.
const BiomeRow kRows[] = {
    {"Earth", &DataStream::earthLevelScoreData, &DataStream::earthLevelStarData, &DataStream::earthLevelLockData,
     "EarthLock.save"},
    {"Desert", &DataStream::desertLevelScoreData, &DataStream::desertLevelStarData, &DataStream::desertLevelLockData,
     "DesertLock.save"},
    {"Fossil", &DataStream::fossilLevelScoreData, &DataStream::fossilLevelStarData, &DataStream::fossilLevelLockData,
     "FossilLock.save"},
    {"Candy", &DataStream::candyLevelScoreData, &DataStream::candyLevelStarData, &DataStream::candyLevelLockData,
     "CandyLock.save"},
    {"Egypt", &DataStream::egyptLevelScoreData, &DataStream::egyptLevelStarData, &DataStream::egyptLevelLockData,
     "EgyptLock.save"},
    {"Racing", &DataStream::racingLevelScoreData, &DataStream::racingLevelStarData, &DataStream::racingLevelLockData,
     "RacingLock.save"},
};

struct WinCase {
    int row;  // into kRows
    int level;
    // Normally level + 1. Level 8 is the last, so a win there leaves the current level at 8.
    int next;  // CurrentLevel afterwards
    // GoogleTest finds this by argument type and uses it to describe a case in its output, in
    // place of the raw bytes of the struct.
    friend void PrintTo(const WinCase& c, std::ostream* os) { *os << "row " << c.row << ", level " << c.level; }
};

class WonRun : public RunLifecycle, public ::testing::WithParamInterface<WinCase> {};

TEST_P(WonRun, RecordsTheLevelUnlocksTheNextAndCreditsTheCoins) {
    const WinCase& c = GetParam();
    const BiomeRow& row = kRows[c.row];
    world.Store().SetInt(PrefKeys::PlayerCoins, 50);
    world.Store().SetFloat(PrefKeys::TotalDistance, 1.5f);
    Make();
    // A copy, because the win changes the table in place. The expected table is this copy with at
    // most one more lock opened, which also catches a lock opened by mistake.
    const DataStream::LockArray locksBefore = (ds->*row.lock);
    gm->CurrentBiome(row.name);
    gm->CurrentLevel(c.level);
    Win(40.0f, 30);
    world.Frames(29);
    EXPECT_EQ(Prefs::GetInt(PrefKeys::PlayerCoins), 50) << "not before 0.5 s";
    world.Frames(1);

    EXPECT_EQ((ds->*row.score)[c.level], 550) << "10000 / 40 + 30 x 10";
    // 40 m is past the limit of 30 for three stars but below the 50 for two.
    EXPECT_EQ((ds->*row.star)[c.level], 2);
    DataStream::LockArray want = locksBefore;
    // True means open. After level 8 nothing is left to open, so the table has to equal the copy
    // taken before the run.
    if (c.level != 8) want[c.level + 1] = true;
    EXPECT_EQ(ds->*row.lock, want);
    EXPECT_EQ(gm->CurrentLevel(), c.next);
    EXPECT_EQ(Prefs::GetInt(PrefKeys::LatestLevel), c.next);
    EXPECT_EQ(Prefs::GetString(PrefKeys::LatestBiome), row.name);
    EXPECT_EQ(Prefs::GetInt(PrefKeys::PlayerCoins), 80);
    EXPECT_FLOAT_EQ(Prefs::GetFloat(PrefKeys::TotalDistance), 41.5f);
    EXPECT_EQ(Prefs::GetInt(PrefKeys::WinCount), 1);
    EXPECT_EQ(gm->gameWinCount, 1);
    EXPECT_EQ(pc->Coin(), 30) << "kept for a double-coin reward";
    EXPECT_TRUE(world.GetScene().Find("Level Passed")) << "the level-passed panel shows";

    // Read back from the file and not from memory, so a win that opens the lock but forgets to
    // save it fails here.
    auto saved = DataStream::DeserializeData<DataStream::LockArray>(row.file);
    ASSERT_TRUE(saved.has_value()) << row.file;
    EXPECT_EQ(*saved, want) << "the biome's lock file is saved";
    // No other biome's table moved.
    for (const BiomeRow& other : kRows) {
        // Both references point into kRows, so comparing addresses is enough to pass over the
        // biome that was played.
        if (&other == &row) continue;
        EXPECT_EQ((ds->*other.score), DataStream::IntArray{}) << other.name;
        EXPECT_EQ((ds->*other.star), DataStream::IntArray{}) << other.name;
    }
}

// Every biome is played at least once, with the first level (0) and the last (8) among the cases.
// Level 8 is tried in two biomes.
INSTANTIATE_TEST_SUITE_P(Run, WonRun,
                         ::testing::Values(WinCase{1, 2, 3}, WinCase{1, 8, 8}, WinCase{0, 0, 1}, WinCase{2, 5, 6},
                                           WinCase{3, 7, 8}, WinCase{4, 1, 2}, WinCase{5, 8, 8}, WinCase{5, 3, 4}));

TEST_F(RunLifecycle, AReplayWithALongerPathReplacesStarsAndScoreWithLowerOnes) {
    Make();
    Win("Desert", 2, 20.0f, 10);
    EXPECT_EQ(ds->desertLevelStarData[2], 3);
    EXPECT_EQ(ds->desertLevelScoreData[2], 600);
    // The latest run counts, not the best one. The first gave 10000 / 20 + 10 x 10 = 600 and three
    // stars; this one gives 10000 / 62.5 = 160 and one star. The lock opened by the first win
    // stays open.
    Win("Desert", 2, 62.5f, 0);
    EXPECT_EQ(ds->desertLevelStarData[2], 1);
    EXPECT_EQ(ds->desertLevelScoreData[2], 160);
    EXPECT_TRUE(ds->desertLevelLockData[3]);
}

class WonRunElsewhere : public RunLifecycle, public ::testing::WithParamInterface<const char*> {};

TEST_P(WonRunElsewhere, StoresNothingForTheLevelButCountsEverythingElse) {
    world.Store().SetInt(PrefKeys::PlayerCoins, 5);
    Make();
    // Lock tables are compared with copies taken before the win, since they need not start out
    // empty, whereas scores and stars are compared with a blank array.
    std::vector<DataStream::LockArray> locksBefore;
    for (const BiomeRow& row : kRows) locksBefore.push_back(ds->*row.lock);
    Win(GetParam(), 3, 45.0f, 20);
    for (size_t i = 0; i < std::size(kRows); ++i) {
        const BiomeRow& row = kRows[i];
        EXPECT_EQ((ds->*row.score), DataStream::IntArray{}) << row.name;
        EXPECT_EQ((ds->*row.star), DataStream::IntArray{}) << row.name;
        EXPECT_EQ((ds->*row.lock), locksBefore[i]) << row.name;
    }
    // With no level recorded there is no step to the next one: the level stays at 3, yet distance,
    // coins (5 + 20 = 25) and the win count move as for any win.
    EXPECT_EQ(gm->CurrentLevel(), 3);
    EXPECT_EQ(Prefs::GetInt(PrefKeys::LatestLevel), 3);
    EXPECT_EQ(Prefs::GetString(PrefKeys::LatestBiome), GetParam());
    EXPECT_FLOAT_EQ(Prefs::GetFloat(PrefKeys::TotalDistance), 45.0f);
    EXPECT_EQ(Prefs::GetInt(PrefKeys::PlayerCoins), 25);
    EXPECT_EQ(Prefs::GetInt(PrefKeys::WinCount), 1);
    // The panel starts inactive and Find passes over inactive objects, so a null result means it
    // was not shown.
    EXPECT_EQ(world.GetScene().Find("Level Passed"), nullptr) << "no result panel";
}

// Names compare exactly: a lower-case biome is none of the six.
INSTANTIATE_TEST_SUITE_P(Run, WonRunElsewhere, ::testing::Values("Moon", "desert", "", "Earth "));

// ---- the win counter and the gifts ---------------------------------------

TEST_F(RunLifecycle, AFirstLaunchStoresWinCountZeroBeforeTheFirstFrame) {
    // Make is not used because it runs a frame, and the check before that frame is the point:
    // loading alone writes no key. HasKey tells a stored 0 from a missing one.
    world.Load(RunScene());
    EXPECT_FALSE(Prefs::HasKey(PrefKeys::WinCount));
    world.Frames(1);
    EXPECT_TRUE(Prefs::HasKey(PrefKeys::WinCount));
    EXPECT_EQ(Prefs::GetInt(PrefKeys::WinCount), 0);
}

TEST_F(RunLifecycle, AStoredWinCountIsReadBack) {
    world.Store().SetInt(PrefKeys::WinCount, 7);
    Make();
    EXPECT_EQ(gm->gameWinCount, 7);
    EXPECT_EQ(Prefs::GetInt(PrefKeys::WinCount), 7);
    // The count goes on from the stored 7 to 8 and does not start again at 1.
    Win("Earth", 0, 40, 0);
    EXPECT_EQ(Prefs::GetInt(PrefKeys::WinCount), 8);
}

class GiftOnWin : public RunLifecycle, public ::testing::WithParamInterface<int> {};

TEST_P(GiftOnWin, EveryFifthWinOverAllLaunchesGiftsASkinNotYetOwned) {
    const int win = GetParam();
    // One win short, so that the single win below brings the total to the number under test: 4
    // stored becomes 5, which is due a gift.
    world.Store().SetInt(PrefKeys::WinCount, win - 1);
    Make();
    // Skin 0 is owned from the start, so with 3 added the draw has two skins to avoid, and one of
    // them is not at the front of the list.
    ds->unlockedSkins.Add(3);
    const std::vector<int32_t> before = ds->unlockedSkins.Items();
    Win("Earth", 0, 40, 0);
    EXPECT_EQ(Prefs::GetInt(PrefKeys::WinCount), win);
    const std::vector<int32_t> after = ds->unlockedSkins.Items();
    if (win % 5 != 0) {
        EXPECT_EQ(after, before) << "win " << win << " gifts nothing";
        return;
    }
    ASSERT_EQ(after.size(), before.size() + 1) << "win " << win;
    // A gift is appended, so the last entry is the new one. It must also be a valid index into the
    // skin database.
    const int gift = after.back();
    EXPECT_NE(gift, 0);
    EXPECT_NE(gift, 3);
    EXPECT_GE(gift, 0);
    EXPECT_LT(gift, static_cast<int>(SkinDatabase::Instance()->Skins().size()));
    auto saved = DataStream::DeserializeData<NetList<int32_t>>("UnlockedSkins.save");
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->Items(), after) << "the skin file is saved";
    EXPECT_EQ(Prefs::GetInt(PrefKeys::CurrentSkin), 0) << "the gift is not worn";
}

// 4 and 6 lie on either side of the first gift; 10 and 15 show that it repeats.
INSTANTIATE_TEST_SUITE_P(Run, GiftOnWin, ::testing::Values(4, 5, 6, 10, 15));

TEST_F(RunLifecycle, GiftsOverSeveralWinsAreAllDifferent) {
    // Starting from 4, each pass of the loop makes five wins and the first of them is due a gift:
    // wins 5, 10, 15 and 20. Four gifts and skin 0 make the five skins expected.
    world.Store().SetInt(PrefKeys::WinCount, 4);
    Make();
    for (int i = 0; i < 4; ++i) {
        Win("Earth", 0, 40, 0);
        world.Frames(4);  // four more wins without a gift
        for (int j = 0; j < 4; ++j) Win("Earth", 0, 40, 0);
    }
    const auto& skins = ds->unlockedSkins.Items();
    EXPECT_EQ(skins.size(), 5u);
    EXPECT_EQ(std::set<int32_t>(skins.begin(), skins.end()).size(), skins.size()) << "never a skin owned already";
}

TEST_F(RunLifecycle, WithEverySkinOwnedTheGiftGivesNothingAndReturns) {
    world.Store().SetInt(PrefKeys::WinCount, 4);
    Make();
    // Swapped in after Make, because the database instance comes with the scene. With only skins 0
    // and 1 in it, adding 1 below leaves none to give.
    SkinDatabase::Instance()->LoadFrom(
        R"([{"id":0,"name":"A","value":0,"texture":"a","uv":"full"},{"id":1,"name":"B","value":5,"texture":"b","uv":"half"}])");
    ASSERT_EQ(SkinDatabase::Instance()->Skins().size(), 2u);
    ds->unlockedSkins.Add(1);
    Win("Earth", 0, 40, 0);  // would spin for ever if the draw had no way out
    EXPECT_EQ(Prefs::GetInt(PrefKeys::WinCount), 5);
    EXPECT_EQ(ds->unlockedSkins.Items(), (std::vector<int32_t>{0, 1}));
}

// ---- the double-coin reward ----------------------------------------------

TEST_F(RunLifecycle, DoubleCoinsCountsUpTenAFrameAndCreditsTheRunAgain) {
    Make();
    Win("Earth", 0, 40, 300);
    ASSERT_EQ(Prefs::GetInt(PrefKeys::PlayerCoins), 300);
    ASSERT_EQ(pc->Coin(), 300);
    // The win before this may have made sounds of its own; only those of the reward are to be
    // counted.
    Audio::Device().ClearEvents();
    gm->DoubleCoinAdDFnc();
    // What each rendered frame shows.
    FrameLoop loop;
    // The label is read in the callback of each step, so a value overwritten before the frame is
    // shown would be missing from the list.
    std::vector<std::string> shown;
    for (int frame = 0; frame < 80; ++frame)
        loop.Step(world.GetScene(), 1.0f / 60.0f, [&] { shown.push_back(Score().Text()); });
    // Keeps only changes: the text shown before counting is left out and repeats are folded, so
    // 300, 300, 310, 310, 320 becomes 310, 320.
    std::vector<std::string> counted;
    for (const std::string& s : shown)
        if (counted.empty() ? s != shown.front() : s != counted.back()) counted.push_back(s);
    // From 300 to 600 in tens, without the starting value: 30 texts. With the 0.5 s wait of 30
    // frames they fit into the 80 frames stepped.
    std::vector<std::string> want;
    for (int v = 310; v <= 600; v += 10) want.push_back(std::to_string(v));
    EXPECT_EQ(counted, want);
    // One new value in each frame, without a gap or a repeat.
    const auto first = std::find(shown.begin(), shown.end(), "310");
    ASSERT_NE(first, shown.end());
    // The folded list would also match if a value stood for two frames. This slice of the raw list
    // does not allow that.
    EXPECT_EQ(std::vector<std::string>(first, first + 30), want);
    EXPECT_EQ(Prefs::GetInt(PrefKeys::PlayerCoins), 600);
    EXPECT_EQ(pc->Coin(), 0);
    EXPECT_EQ(scenes::AudioActions("Coin Increase"), (std::vector<std::string>{"play", "stop"}));
    EXPECT_EQ(scenes::Plays("Coin End"), 1);
}

TEST_F(RunLifecycle, DoubleCoinsOfNothingPlaysTheSoundsAndChangesNothing) {
    world.Store().SetInt(PrefKeys::PlayerCoins, 120);
    Make();
    Win("Earth", 0, 40, 0);
    // A marker text: if the reward wrote any number to the label, even 0, it would be gone.
    Score().Text("keep");
    Audio::Device().ClearEvents();
    gm->DoubleCoinAdDFnc();
    world.Frames(29);
    EXPECT_EQ(scenes::Plays("Coin Increase"), 0) << "not before 0.5 s";
    // With nothing to count, the start and end sounds both fall within these few frames, and the
    // balance stays at 120.
    world.Frames(5);
    EXPECT_EQ(scenes::Plays("Coin Increase"), 1);
    EXPECT_EQ(scenes::Plays("Coin End"), 1);
    EXPECT_EQ(Score().Text(), "keep");
    EXPECT_EQ(Prefs::GetInt(PrefKeys::PlayerCoins), 120);
}
}  // namespace
