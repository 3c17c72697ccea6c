// Runs on the shipped scene and levels: what a launch restores, when a run
// starts, and what each kind of level object does to the ball, down to the
// preferences and save files a won run leaves behind.
#include <gtest/gtest.h>

#include <algorithm>

#include "gameplay/Gravity.h"
#include "gameplay/RealScene.h"
#include "persistence/DataStream.h"
#include "persistence/PrefKeys.h"
#include "platform/io/File.h"
#include "platform/prefs/Prefs.h"
#include "platform/serial/Nrbf.h"

namespace {

// Hands out pointers to the loader's own lists, not copies, so a test sees the entries as they are
// at that moment. The pointers last only as long as the loader.
std::vector<std::vector<Ref<SceneObject>>*> AllPlanets(PlanetLoader& l) {
    return {&l.earthPlanets, &l.desertPlanets, &l.fossilPlanets, &l.candyPlanets, &l.egyptPlanets, &l.racingPlanets};
}

// Counts planets that are really showing: a planet under an inactive parent does not count, nor
// does one already marked for destruction but still in the object list.
int ActivePlanetCount(Scene& s) {
    int n = 0;
    for (const auto& o : s.Objects())
        if (o->Tag() == "Planet" && o->ActiveInHierarchy() && !o->PendingDestroy()) ++n;
    return n;
}

// ---- what a launch restores -------------------------------------------------

class LaunchAfterFossil6 : public RealScene {
    // Levels count from 0 here, so 5 is the sixth level, the object named "Level 6". The point has
    // to be stored before the scene loads, because the launch is what reads it.
    void BeforeLoad() override { StoreResumePoint("Fossil", 5); }
};

TEST_F(LaunchAfterFossil6, ShowsAFreshCopyOfFossilsSixthPlanetAndNoOther) {
    EXPECT_EQ(gm->CurrentBiome(), "Fossil");
    EXPECT_EQ(gm->CurrentLevel(), 5);
    SceneObject* six = loader->fossilPlanets[5].Get();
    ASSERT_NE(six, nullptr);
    EXPECT_TRUE(six->ActiveInHierarchy());
    EXPECT_EQ(Planet(), six);
    EXPECT_EQ(ActivePlanetCount(S()), 1);
    // The scene's own object at that path was replaced by a copy of the template.
    EXPECT_NE(S().FindPath("Planets/Fossil/Level 6"), six);
    // The copy has to hang under the same biome node as the object it replaces.
    EXPECT_EQ(six->GetTransform().Parent(), &S().FindPath("Planets/Fossil")->GetTransform());
    for (auto* list : AllPlanets(*loader))
        for (size_t i = 0; i < list->size(); ++i)
            if ((*list)[i].Get() != six) {
                ASSERT_NE((*list)[i].Get(), nullptr) << "entry " << i;
                // ActiveSelf rather than ActiveInHierarchy: each entry must be switched off
                // itself, not merely hidden by an inactive parent.
                EXPECT_FALSE((*list)[i]->ActiveSelf()) << (*list)[i]->Name();
            }
}

// A stored resume point the player cannot play (a damaged or older file,
// another build's content) resumes where they can, and one line says so.
struct BadResume {
    const char* name;
    const char* biome;  // null: no "LatestBiome" at all
    // Counted from 0, and deliberately out of range in some rows.
    int level;
    int unlockedUpTo;  // Earth's levels open before the launch
    const char* resumesBiome;
    int resumesLevel;
    friend void PrintTo(const BadResume& c, std::ostream* os) { *os << c.name; }
};

class LaunchAtABadResumePoint : public RealScene, public ::testing::WithParamInterface<BadResume> {
    void BeforeLoad() override {
        const BadResume& c = GetParam();
        // The valid point goes in first and the bad biome and level are written over it. In the
        // other order the valid point would replace the bad values and the launch would have
        // nothing to correct.
        StoreResumePoint("Earth", c.unlockedUpTo);
        Prefs::SetInt(PrefKeys::LatestLevel, c.level);
        // A null biome removes the key altogether, which is a different case from a stored name
        // that matches no world.
        if (c.biome)
            Prefs::SetString(PrefKeys::LatestBiome, c.biome);
        else
            world.Store().DeleteKey(PrefKeys::LatestBiome);
    }
};

TEST_P(LaunchAtABadResumePoint, ResumesAtAPlayableLevelAndSaysSoOnce) {
    const BadResume& c = GetParam();
    EXPECT_EQ(gm->CurrentBiome(), c.resumesBiome);
    EXPECT_EQ(gm->CurrentLevel(), c.resumesLevel);
    ASSERT_NE(Planet(), nullptr) << "the level resumed at has its planet";
    EXPECT_EQ(ActivePlanetCount(S()), 1);
    // Adds 1 for each log line containing the phrase, so both a silent correction and a repeated
    // message fail the test.
    int lines = 0;
    for (const auto& l : Log::Lines()) lines += l.text.find("cannot be played") != std::string::npos;
    EXPECT_EQ(lines, 1);
    // And it plays: the run starts and the ball rolls.
    gm->StartGame();
    // 1.3 s is 78 frames of 1/60 s, a little past the 72 frames of the start delay.
    world.Seconds(1.3f);
    EXPECT_TRUE(gm->IsPlaying());
}

// An unusable biome falls back to Earth's first level. A bad level within Earth falls back to the
// furthest open one: level 42 with levels open up to 3 resumes at 3. The row names become part of
// the test names, so they may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Launch, LaunchAtABadResumePoint,
                         ::testing::Values(BadResume{"no_biome", nullptr, 5, 0, "Earth", 0},
                                           BadResume{"unknown_world", "Atlantis", 2, 0, "Earth", 0},
                                           BadResume{"world_not_bought", "Racing", 0, 0, "Earth", 0},
                                           BadResume{"level_past_the_last", "Earth", 42, 3, "Earth", 3},
                                           BadResume{"negative_level", "Earth", -1, 2, "Earth", 2},
                                           BadResume{"level_still_locked", "Earth", 6, 1, "Earth", 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- the start of a run -----------------------------------------------------

using RealRun = RealScene;

// 72 frames of 1/60 s make a delay of 1.2 s. Checking both frame 71 and frame 72 pins the exact
// frame, so a delay one frame shorter or longer fails.
TEST_F(RealRun, PlayBeginsOnTheSeventySecondFrameAfterStart) {
    gm->StartGame();
    world.Frames(71);
    EXPECT_FALSE(gm->IsPlaying()) << "still in the start delay";
    world.Frames(1);
    EXPECT_TRUE(gm->IsPlaying());
}

TEST_F(RealRun, ReplayingALevelBringsBackTheCoinsOfTheLastRun) {
    Start("Earth", 0);
    SceneObject* first = Planet();
    SceneObject* coin = LevelObject("Coin");
    ASSERT_NE(coin, nullptr);
    // Copied now because the pickup destroys the coin, after which its pointer must not be
    // followed.
    const std::string coinName = coin->Name();
    const size_t coinsBefore = LevelObjects("Coin").size();
    ASSERT_TRUE(RollOnto(coin, [&] { return pc->Coin() > 0; }));
    EXPECT_EQ(LevelObjects("Coin").size(), coinsBefore - 1);

    gm->StartGame();
    // The replay starts in the middle of a run, with neither a win nor a loss before it.
    world.Frames(1);
    SceneObject* second = Planet();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first) << "a fresh copy";
    EXPECT_EQ(loader->earthPlanets[0].Get(), second);
    EXPECT_EQ(LevelObjects("Coin").size(), coinsBefore);
    EXPECT_NE(second->GetTransform().FindChild(coinName), nullptr) << coinName << " is back";
    EXPECT_EQ(pc->Coin(), 0);
}

// ---- contacts on the shipped levels ----------------------------------------

struct BounceCase {
    int earthLevel;
    const char* tag;
    bool shield;
    friend void PrintTo(const BounceCase& c, std::ostream* os) {
        *os << "level " << c.earthLevel << ", " << c.tag << (c.shield ? ", shielded" : "");
    }
};

class RealBounce : public RealScene, public ::testing::WithParamInterface<BounceCase> {};

// The roll stops at the first "Hit" sound, so the checks see the state right after the contact,
// before the bounce has had time to recover.
TEST_P(RealBounce, BouncesPlanetAndBallAndPlaysHit) {
    const BounceCase& c = GetParam();
    Start("Earth", c.earthLevel);
    if (c.shield) ca->ActivateShield();
    // Cleared after the start and the shield, so that the sounds counted below come from the roll
    // alone.
    Audio::Device().ClearEvents();
    ASSERT_TRUE(RollOnto(LevelObject(c.tag), [&] { return Plays("Hit") > 0; })) << "no hit from the " << c.tag;
    ASSERT_NE(Control(), nullptr);
    EXPECT_TRUE(Control()->Bouncing());
    // The forward turn is multiplied by this power, so a negative value rolls the planet
    // backwards.
    EXPECT_LT(Control()->BouncePowerPos(), 0) << "the planet turns back";
    EXPECT_LE(pc->RollSpeed(), -2.5f) << "the ball is thrown back";
    EXPECT_TRUE(gm->IsPlaying());
    EXPECT_FALSE(ca->IsShield()) << "a shield is spent on a trap, and never on for a plain obstacle";
    EXPECT_EQ(Plays("Hit"), 1);
}

// The trap row needs its shield: without one a trap ends the run, and the check that play goes on
// would fail.
INSTANTIATE_TEST_SUITE_P(Earth, RealBounce,
                         ::testing::Values(BounceCase{0, "Obstacle", false}, BounceCase{1, "Obstacle", false},
                                           BounceCase{5, "Trap", true}));

// The counterpart of the shielded trap above: a plain obstacle bounces the ball but does not use
// up the shield. Both the flag and the visible shield object are checked, since either could
// change without the other.
TEST_F(RealRun, AnObstacleLeavesAShieldOn) {
    Start("Earth", 1);
    ca->ActivateShield();
    ASSERT_TRUE(RollOnto(LevelObject("Obstacle"), [&] { return Plays("Hit") > 0; }));
    EXPECT_TRUE(ca->IsShield());
    EXPECT_TRUE(ca->shiled->ActiveSelf());
}

struct CoinCase {
    const char* biome;
    int worth;
    friend void PrintTo(const CoinCase& c, std::ostream* os) { *os << c.biome; }
};

class RealCoin : public RealScene, public ::testing::WithParamInterface<CoinCase> {};

TEST_P(RealCoin, AddsTheBiomesWorthAndIsGoneAfterTheFrame) {
    const CoinCase& c = GetParam();
    Start(c.biome, 0);
    SceneObject* coin = LevelObject("Coin");
    ASSERT_NE(coin, nullptr);
    const std::string name = coin->Name();
    SceneObject* planet = Planet();
    // Starting from 40 tells adding from overwriting: an Earth coin must give 140, not 100.
    pc->Coin(40);
    // Waits for any change instead of the expected total, so a wrong worth shows up as a wrong
    // number in the next check and not as a roll that never ends in a pickup.
    ASSERT_TRUE(RollOnto(coin, [&] { return pc->Coin() != 40; }));
    EXPECT_EQ(pc->Coin(), 40 + c.worth);
    EXPECT_EQ(planet->GetTransform().FindChild(name), nullptr) << "removed by the end of the frame";
    const auto& objs = S().Objects();
    // Searches the whole scene, because a coin merely detached from the planet would pass the
    // child lookup above. The old pointer is only compared, never followed.
    EXPECT_TRUE(std::none_of(objs.begin(), objs.end(), [&](const auto& o) { return o.get() == coin; }));
    EXPECT_TRUE(gm->IsPlaying());
}

INSTANTIATE_TEST_SUITE_P(Biomes, RealCoin,
                         ::testing::Values(CoinCase{"Earth", 100}, CoinCase{"Desert", 200}, CoinCase{"Egypt", 500},
                                           CoinCase{"Racing", 600}));

TEST_F(RealRun, ATrapWithoutShieldEndsTheRunAndResurrectionRemovesTheWholeTrap) {
    Start("Earth", 5);
    SceneObject* trigger = LevelObject("Trap");
    ASSERT_NE(trigger, nullptr);
    // The ball touches the child that carries the collider, while the trap as a whole is its
    // parent. The resurrection is handed the child and still has to remove the parent.
    SceneObject* trap = trigger->GetTransform().Parent()->Owner();
    ASSERT_EQ(trap->Tag(), "Trap") << "the content's traps keep their collider on a child";
    const std::string trapName = trap->Name();
    ASSERT_TRUE(RollOnto(trigger, [&] { return !gm->IsPlaying(); }));
    EXPECT_EQ(ca->ObjectToDestroy(), trigger);
    world.Seconds(1);
    EXPECT_TRUE(S().FindPath("Canvas/Level Failed")->ActiveInHierarchy());

    ca->ResurrectFnc();
    world.Frames(1);
    EXPECT_EQ(Planet()->GetTransform().FindChild(trapName), nullptr) << "the whole trap is gone";
    // Starts at 1 because one frame has already run since the resurrection. Half a second is 30
    // frames, and the bound of 60 keeps the loop from running forever if play does not resume.
    int frames = 1;
    while (!gm->IsPlaying() && frames < 60) {
        world.Frames(1);
        ++frames;
    }
    EXPECT_NEAR(frames, 30, 1) << "play resumes half a second after the resurrection";
    EXPECT_LT(pc->Distance(), 0.1f) << "the distance starts again from 0";
    EXPECT_LT(glm::length(ball->GetTransform().Position() - restPosition), 0.05f) << "back at the start";
}

TEST_F(RealRun, WaterEndsTheRunThroughTheShieldAndTheBallSinks) {
    Start("Earth", 2);
    ca->ActivateShield();
    ASSERT_TRUE(RollOnto(LevelObject("Water"), [&] { return !gm->IsPlaying(); }));
    EXPECT_TRUE(ca->shiled->ActiveSelf()) << "the shield stays until the lost run switches it off";
    // With its collider off the ball no longer rests on the surface, so gravity can pull it
    // inside.
    EXPECT_FALSE(ball->GetComponent<SphereCollider>()->Enabled());
    EXPECT_FLOAT_EQ(Planet()->GetComponent<Gravity>()->GravityVal(), -0.0005f);
    // The baseline is taken at the contact itself. Each of the six half-second steps must then
    // bring the ball strictly closer to the centre, so sinking that stops early fails too.
    const float atContact = BallToPlanetCentre();
    float last = atContact;
    for (int i = 0; i < 6; ++i) {
        world.Seconds(0.5f);
        EXPECT_LT(BallToPlanetCentre(), last) << "still sinking after " << 0.5f * (i + 1) << " s";
        last = BallToPlanetCentre();
    }
    EXPECT_LT(last, atContact - 0.2f) << "drawn into the planet";
    EXPECT_FALSE(ca->shiled->ActiveSelf());
    EXPECT_TRUE(S().FindPath("Canvas/Level Failed")->ActiveInHierarchy());
}

class RealWin : public RealScene {
protected:
    void BeforeLoad() override {
        Prefs::SetInt(PrefKeys::PlayerCoins, 1000);
        Prefs::SetFloat(PrefKeys::TotalDistance, 12.5f);
        Prefs::SetInt(PrefKeys::WinCount, startWins);
    }
    // Wins stored before the launch; the win in the test adds one to it. A derived fixture changes
    // it before the preferences are written.
    int startWins = 1;
};

TEST_F(RealWin, TheHoleWinsAndHalfASecondLaterEveryRecordIsWritten) {
    Start("Earth", 0);
    pc->Coin(30);
    ASSERT_TRUE(RollOnto(LevelObject("Hole"), [&] { return !gm->IsPlaying(); }));
    // Read at the moment of the win, so that the stored total and the score can be compared with
    // the distance of this run.
    const float d = pc->Distance();
    ASSERT_GT(d, 0);
    // The two waits bracket the half second: at 0.4 s nothing may be credited, at 0.6 s everything
    // must be.
    world.Seconds(0.4f);
    EXPECT_EQ(Prefs::GetInt(PrefKeys::PlayerCoins), 1000) << "nothing is credited before half a second";
    world.Seconds(0.2f);
    EXPECT_EQ(Prefs::GetInt(PrefKeys::PlayerCoins), 1030);
    EXPECT_FLOAT_EQ(Prefs::GetFloat(PrefKeys::TotalDistance), 12.5f + d);
    EXPECT_EQ(Prefs::GetInt(PrefKeys::WinCount), 2);
    EXPECT_EQ(Prefs::GetInt(PrefKeys::LatestLevel), 1);
    EXPECT_EQ(Prefs::GetString(PrefKeys::LatestBiome), "Earth");
    EXPECT_EQ(gm->CurrentLevel(), 1);
    DataStream* ds = DataStream::Instance();
    ASSERT_NE(ds, nullptr);
    // Index 0 is the level just won, although the current level has already moved on to 1.
    EXPECT_EQ(ds->earthLevelScoreData[0], gm->CalculateScore(d, 30));
    EXPECT_EQ(ds->earthLevelStarData[0], gm->CalculateStar(d, 1));

    // Reads the file back and parses it, so the check covers what is on disk and not just the lock
    // state in memory.
    auto bytes = File::ReadBytes(DataStream::PathForDocumentsFile("EarthLock.save"));
    ASSERT_TRUE(bytes.has_value());
    const NrbfValue lock = ReadNrbf(*bytes);
    ASSERT_NE(lock.BoolArray(), nullptr);
    ASSERT_EQ(lock.BoolArray()->size(), 9u);
    EXPECT_TRUE((*lock.BoolArray())[0]);
    EXPECT_TRUE((*lock.BoolArray())[1]) << "the next level is open";
    EXPECT_FALSE((*lock.BoolArray())[2]);
    EXPECT_TRUE(S().FindPath("Canvas/Level Passed")->ActiveInHierarchy());
}

class RealFifthWin : public RealWin {
    void BeforeLoad() override {
        // Has to come before the base call, which stores the value. Four earlier wins make the one
        // in the test the fifth.
        startWins = 4;
        RealWin::BeforeLoad();
    }
};

TEST_F(RealFifthWin, GiftsASkinNotOwnedBefore) {
    DataStream* ds = DataStream::Instance();
    ASSERT_NE(ds, nullptr);
    // A copy, because the win changes the list itself.
    const std::vector<int32_t> ownedBefore = ds->unlockedSkins.Items();
    Start("Earth", 0);
    ASSERT_TRUE(RollOnto(LevelObject("Hole"), [&] { return !gm->IsPlaying(); }));
    world.Seconds(0.6f);
    EXPECT_EQ(Prefs::GetInt(PrefKeys::WinCount), 5);
    ASSERT_EQ(ds->unlockedSkins.Size(), static_cast<int32_t>(ownedBefore.size()) + 1);
    // Stays -1 if every id was owned before. The size check alone would accept a duplicate of an
    // owned skin.
    int gifted = -1;
    for (int32_t id : ds->unlockedSkins.Items())
        if (std::find(ownedBefore.begin(), ownedBefore.end(), id) == ownedBefore.end()) gifted = id;
    EXPECT_GE(gifted, 0) << "the new skin is one not owned before";
    EXPECT_TRUE(S().FindPath("Canvas/Gift Panel")->ActiveInHierarchy());
}

}  // namespace

// ---- steering over the real planets ----------------------------------------

// A drag to the right takes the ball to the right of where it would roll
// otherwise, as the camera shows it, on every world's planets.
class RealSteering : public RealScene, public ::testing::WithParamInterface<const char*> {
protected:
    // Where on the planet (its own frame) the ball is after a second of
    // dragging at `dx` pixels a frame.
    glm::vec3 SpotAfterDrag(float dx) {
        // A fresh start for each drag, so all measurements begin from the same unturned planet.
        Start(GetParam(), 0);
        glm::vec2 f(270, 480);
        Input::FingerDown(4, f);
        // The touch needs a frame of its own to begin, since only a moved touch sets the steering.
        world.Frames(1);
        for (int i = 0; i < 60; ++i) {
            f.x += dx;
            Input::FingerMove(4, f);
            world.Frames(1);
        }
        Input::FingerUp(4, f);
        world.Frames(1);
        // The planet turns under the ball, so the ball's world position says little about its
        // path. In the planet's frame the point shows where on the surface it has come to.
        return Planet()->GetTransform().InverseTransformPoint(ball->GetTransform().Position());
    }
};

TEST_P(RealSteering, ADragToTheRightTakesTheBallToTheScreensRight) {
    SceneObject* camera = S().Find("Main Camera");
    ASSERT_NE(camera, nullptr);
    // The planet starts unturned, so its own axes are the world's; the
    // screen's right is the camera's.
    const glm::vec3 right = camera->GetTransform().Right();
    const glm::vec3 rightward = SpotAfterDrag(6);
    const glm::vec3 leftward = SpotAfterDrag(-6);
    // The undragged run is the baseline: subtracting it removes the forward roll and the steady
    // yaw common to all three, leaving the effect of the drag.
    const glm::vec3 unsteered = SpotAfterDrag(0);
    // The margins on both sides of zero demand a clear shift in the right direction, so swapped
    // steering or none at all fails.
    EXPECT_GT(glm::dot(rightward - unsteered, right), 0.2f);
    EXPECT_LT(glm::dot(leftward - unsteered, right), -0.2f);
}

INSTANTIATE_TEST_SUITE_P(Worlds, RealSteering, ::testing::Values("Earth", "Desert", "Candy", "Racing"));
