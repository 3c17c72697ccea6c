// The meteor shower of the "Candy" planets on the shipped scene: when the
// meteors come, what a landing leaves behind, that a replaced planet stops
// its shower, and that no other biome has one.
#include <gtest/gtest.h>

#include <set>

#include "gameplay/CandyMeteor.h"
#include "gameplay/MeteorSpawner.h"
#include "gameplay/RealScene.h"

namespace {

class MeteorShower : public RealScene {
protected:
    std::set<SceneObject*> Meteors() {
        std::set<SceneObject*> out;
        for (const auto& o : S().Objects())
            if (!o->PendingDestroy() && o->GetComponent<CandyMeteor>()) out.insert(o.get());
        return out;
    }
    // Starts a "Candy" run with a shower of three meteors two seconds apart,
    // and stops at the frame play begins.
    MeteorSpawner* StartCandy(int level = 0) {
        gm->CurrentBiome("Candy");
        gm->CurrentLevel(level);
        gm->StartGame();
        SceneObject* planet = Planet();
        MeteorSpawner* spawner = planet ? planet->GetComponent<MeteorSpawner>() : nullptr;
        if (!spawner) {
            ADD_FAILURE() << "the Candy planet has no meteor spawner";
            return nullptr;
        }
        SetField(*spawner, "meteorCount", 3);
        SetField(*spawner, "timeBetweenMeteor", 2.0f);
        for (int i = 0; i < 90 && !gm->IsPlaying(); ++i) Frame();
        EXPECT_TRUE(gm->IsPlaying());
        return spawner;
    }
    // One frame, noting the frame (counted from the start of play) in which
    // each meteor first shows up.
    void Frame() {
        world.Frames(1);
        if (gm->IsPlaying()) ++playFrames;
        for (SceneObject* m : Meteors())
            if (seen.insert(m).second) appearedAt.push_back(playFrames);
    }
    void FramesWatched(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }

    int playFrames = 0;
    std::set<SceneObject*> seen;
    std::vector<int> appearedAt;
};

TEST_F(MeteorShower, ThreeMeteorsTwoSecondsApartThenTheRoutineEnds) {
    // Level 2: an unsteered ball does not reach its hole while the shower lasts.
    MeteorSpawner* spawner = StartCandy(1);
    ASSERT_NE(spawner, nullptr);
    EXPECT_EQ(spawner->SpawnedMeteor(), 1) << "the first meteor comes as play begins";
    FramesWatched(60 * 6 - 3);
    const size_t routinesBefore = S().RoutineCount();
    EXPECT_EQ(spawner->SpawnedMeteor(), 3);
    FramesWatched(6);
    EXPECT_EQ(S().RoutineCount(), routinesBefore - 1) << "the shower ends after its third wait";
    EXPECT_EQ(spawner->SpawnedMeteor(), 3);
    ASSERT_EQ(appearedAt.size(), 3u);
    EXPECT_NEAR(appearedAt[0], 1, 1);
    EXPECT_NEAR(appearedAt[1], 121, 1);
    EXPECT_NEAR(appearedAt[2], 241, 1);
    FramesWatched(30);
    EXPECT_EQ(appearedAt.size(), 3u) << "no fourth meteor";
}

TEST_F(MeteorShower, ALandingLeavesMarkAndExplosionOnThePlanetAndSmokeAtTheTop) {
    ASSERT_NE(StartCandy(), nullptr);
    ASSERT_EQ(Meteors().size(), 1u);
    SceneObject* planet = Planet();
    SceneObject* meteor = *Meteors().begin();
    Transform* smoke = meteor->GetTransform().Child(0);
    ASSERT_NE(smoke, nullptr);
    SceneObject* smokeObject = smoke->Owner();
    ASSERT_EQ(smokeObject->Name(), "Smoke");
    const size_t childrenBefore = planet->GetTransform().ChildCount();
    int frames = 0;
    while (Meteors().count(meteor) && frames < 240) {
        world.Frames(1);
        ++frames;
    }
    ASSERT_LT(frames, 240) << "the meteor never landed";
    EXPECT_EQ(smoke->Parent(), nullptr) << "the smoke stays in the scene at its top level";
    EXPECT_FALSE(smokeObject->PendingDestroy());
    Transform& p = planet->GetTransform();
    EXPECT_NE(p.FindChild("Meteor Mark"), nullptr);
    EXPECT_NE(p.FindChild("Meteor Explosion"), nullptr);
    EXPECT_EQ(p.ChildCount(), childrenBefore + 2 - 1) << "mark and explosion in, the meteor out";
}

TEST_F(MeteorShower, AReplacedPlanetStopsItsShower) {
    ASSERT_NE(StartCandy(), nullptr);
    FramesWatched(30);
    ASSERT_EQ(appearedAt.size(), 1u);
    const size_t routines = S().RoutineCount();
    loader->LoadPlanet();
    // The shower looks at its spawner again when its two-second wait is
    // over, 1.5 s from here; from then on it is gone and nothing more falls.
    FramesWatched(90 + 3);
    EXPECT_EQ(S().RoutineCount(), routines - 1) << "the shower ends with its spawner";
    FramesWatched(150);
    EXPECT_EQ(appearedAt.size(), 1u) << "no meteor from the old spawner";
}

TEST_F(MeteorShower, AStartedRunAgainBeginsANewShowerOnlyWhenPlayBegins) {
    MeteorSpawner* first = StartCandy();
    ASSERT_NE(first, nullptr);
    FramesWatched(30);
    gm->StartGame();  // a replay: a new planet, a new start delay
    FramesWatched(60);
    EXPECT_EQ(appearedAt.size(), 1u) << "nothing in the new start delay, and nothing from the old spawner";
    FramesWatched(20);
    EXPECT_EQ(appearedAt.size(), 2u) << "the new planet's shower begins with play";
    MeteorSpawner* second = Planet()->GetComponent<MeteorSpawner>();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->SpawnedMeteor(), 1);
}

class NoShower : public MeteorShower, public ::testing::WithParamInterface<const char*> {};

TEST_P(NoShower, NoMeteorFallsDuringARun) {
    Start(GetParam(), 0);
    EXPECT_EQ(Planet()->GetComponent<MeteorSpawner>(), nullptr);
    FramesWatched(10);  // play began a few frames ago: a shower would have its first meteor out
    EXPECT_TRUE(appearedAt.empty());
    EXPECT_TRUE(Meteors().empty());
}

INSTANTIATE_TEST_SUITE_P(OtherBiomes, NoShower, ::testing::Values("Earth", "Desert", "Fossil", "Egypt", "Racing"));

}  // namespace
