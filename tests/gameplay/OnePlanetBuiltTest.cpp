// The shipped scene holds one built planet: the one in play. The others are
// placeholders until a level is chosen, and a left level keeps its state.
#include <gtest/gtest.h>

#include "gameplay/RealScene.h"

namespace {

size_t BuiltPlanets(Scene& s) {
    size_t n = 0;
    for (const auto& o : s.Objects())
        if (o->Tag() == "Planet" && !o->PendingDestroy() && !o->Unbuilt()) ++n;
    return n;
}

size_t Colliders(SceneObject& root) { return root.GetComponentsInChildren<Collider>(true).size(); }

using OnePlanet = RealScene;

TEST_F(OnePlanet, ALaunchBuildsOnlyThePlanetInPlay) {
    EXPECT_EQ(BuiltPlanets(S()), 1u);
    size_t placeholders = 0;
    for (const auto& o : S().Objects())
        if (o->Unbuilt()) {
            ++placeholders;
            EXPECT_FALSE(o->ActiveSelf()) << o->Name();
            EXPECT_TRUE(o->Components().empty()) << o->Name();
        }
    EXPECT_EQ(placeholders, 53u);
}

TEST_F(OnePlanet, ALeftLevelStaysBuiltAndTheNextIsBuiltFresh) {
    Start("Desert", 3);
    SceneObject* three = loader->desertPlanets[3].Get();
    const size_t colliders = Colliders(*three);
    EXPECT_GT(colliders, 0u);
    Start("Desert", 4);
    EXPECT_EQ(BuiltPlanets(S()), 3u) << "the launch planet, Desert 4 and Desert 5";
    EXPECT_EQ(loader->desertPlanets[3].Get(), three) << "only switched off";
    EXPECT_FALSE(three->ActiveSelf());
    EXPECT_EQ(Colliders(*three), colliders);
    EXPECT_FALSE(loader->desertPlanets[4]->Unbuilt());
    EXPECT_GT(Colliders(*loader->desertPlanets[4]), 0u);
}

}  // namespace
