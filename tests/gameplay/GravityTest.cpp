// The planet's own pull on real Bullet bodies: the same acceleration for
// every mass, the inverse square, upright bodies, and following the active
// planet. Each frame here is one physics step of 0.02 s.
#include <gtest/gtest.h>

#include <cmath>

#include "game/GameTestKit.h"
#include "gameplay/Gravity.h"
#include "gameplay/GravityBody.h"
#include "gameplay/SmallScenes.h"
#include "platform/physics/RigidBody.h"

namespace {
using nlohmann::json;
// Used both as the frame length and as the divisor that turns a velocity change into an
// acceleration; the two must match.
constexpr float kStep = 0.02f;

json Body(const std::string& name, glm::vec3 at, float mass) {
    return {{"name", name},
            {"position", {at.x, at.y, at.z}},
            {"components",
             json::array({{{"type", "RigidBody"}, {"mass", mass}},
                          {{"type", "SphereCollider"}, {"radius", 0.25}},
                          {{"type", "GravityBody"}}})}};
}

// A planet that pulls but has no collider, so nothing else acts on the bodies.
json PullingPlanet(const std::string& name, glm::vec3 at, float gravity, bool active = true) {
    // The last argument leaves out the collider, so a body can even be placed at the planet's
    // centre without being pushed out.
    return scenes::Planet(name, at, json::object(), gravity, active, json::array(), false);
}

// Tests place bodies around planets with Make, clear the speed gained in its first step with
// Still, then step and compare velocities. Names must exist in the scene, since Obj and Rb
// dereference the lookup unchecked.
class PlanetPull : public ::testing::Test {
protected:
    void Make(json objects) {
        world.Load({{"objects", objects}});
        Step();  // starts everything: global gravity off, rotation frozen
    }
    // Exactly one physics step.
    void Step() { loop.Step(world.GetScene(), kStep); }
    SceneObject& Obj(const std::string& name) { return *world.GetScene().FindPath(name); }
    RigidBody& Rb(const std::string& name) { return *Obj(name).GetComponent<RigidBody>(); }
    // Change of velocity over one step, divided by the step.
    glm::vec3 Acceleration(const std::string& name) {
        // Calling this advances the whole world by one step, so it suits a single body. Tests that
        // compare two bodies read both velocities around one shared Step instead.
        const glm::vec3 v0 = Rb(name).Velocity();
        Step();
        return (Rb(name).Velocity() - v0) / kStep;
    }
    void Still(const std::string& name) { Rb(name).Velocity({0, 0, 0}); }

    GameWorld world;
    FrameLoop loop;
};

TEST_F(PlanetPull, BodiesOfDifferentMassAccelerateEqually) {
    Make(json::array({PullingPlanet("Planet", {0, 0, 0}, -0.003f), Body("Light", {0, 10, 0}, 1),
                      Body("Heavy", {10, 0, 0}, 7)}));
    for (const char* n : {"Light", "Heavy"}) {
        Still(n);
        EXPECT_FALSE(Rb(n).UseGravity());
        EXPECT_TRUE(Rb(n).FreezeRotation());
    }
    // Both bodies are 10 from the centre in different directions and are measured over the same
    // step, so only their masses, 1 and 7, could make the pulls differ.
    const glm::vec3 light0 = Rb("Light").Velocity(), heavy0 = Rb("Heavy").Velocity();
    Step();
    const glm::vec3 light = (Rb("Light").Velocity() - light0) / kStep;
    const glm::vec3 heavy = (Rb("Heavy").Velocity() - heavy0) / kStep;
    // 5972 x 0.003 / r^2 towards the centre, whatever the mass.
    const float expected = 5972 * 0.003f / 100;
    EXPECT_NEAR(glm::length(light), expected, expected * 1e-3f);
    EXPECT_NEAR(glm::length(heavy), expected, expected * 1e-3f);
    EXPECT_LT(glm::dot(light, glm::vec3(0, 1, 0)), 0) << "towards the centre";
    EXPECT_LT(glm::dot(heavy, glm::vec3(1, 0, 0)), 0) << "towards the centre";
}

TEST_F(PlanetPull, DoublingTheDistanceQuartersThePull) {
    // The planet is off the origin, so the distances must be taken from its centre: 8 for Near and
    // 16 for Far, giving pulls of about 0.28 and 0.07.
    Make(json::array({PullingPlanet("Planet", {3, -2, 1}, -0.003f), Body("Near", {3, 6, 1}, 2),
                      Body("Far", {3, -2, -15}, 2)}));
    Still("Near");
    Still("Far");
    const glm::vec3 n0 = Rb("Near").Velocity(), f0 = Rb("Far").Velocity();
    Step();
    const float nearA = glm::length(Rb("Near").Velocity() - n0) / kStep;
    const float farA = glm::length(Rb("Far").Velocity() - f0) / kStep;
    // Guards the division below: with no pull at all the ratio would be meaningless.
    ASSERT_GT(farA, 0);
    EXPECT_NEAR(nearA / farA, 4.0f, 4e-3f);
}

TEST_F(PlanetPull, ZeroGravityPullsNothingButStillTurnsTheBodyUpright) {
    Make(json::array({PullingPlanet("Planet", {0, 0, 0}, 0), Body("Ball", {0, 0, -8}, 1)}));
    Still("Ball");
    // Set after Make, whose step has already turned the body. Its up is now +y, while upright at
    // (0, 0, -8) means -z, so the next step has a full quarter turn to make.
    Obj("Ball").GetTransform().SetRotation(Transform::Euler({0, 0, 0}));
    EXPECT_EQ(Acceleration("Ball"), glm::vec3(0));
    const glm::vec3 up = Obj("Ball").GetTransform().Up();
    EXPECT_NEAR(up.x, 0, 1e-5f);
    EXPECT_NEAR(up.y, 0, 1e-5f);
    EXPECT_NEAR(up.z, -1, 1e-5f) << "up points away from the centre";
}

TEST_F(PlanetPull, TheBodyStaysUprightWhereverItIs) {
    Make(json::array({PullingPlanet("Planet", {0, 0, 0}, -0.003f), Body("Ball", {4, 4, 2}, 1)}));
    // An arbitrary tilt, far from the outward direction (2/3, 2/3, 1/3) at this position.
    Obj("Ball").GetTransform().SetRotation(Transform::Euler({30, 70, -20}));
    Step();
    const glm::vec3 p = Obj("Ball").GetTransform().Position();
    const glm::vec3 up = Obj("Ball").GetTransform().Up();
    // The pose after the step is Bullet's; the turn was made from where the body was.
    EXPECT_GT(glm::dot(up, glm::normalize(p)), 0.9999f);
}

TEST_F(PlanetPull, PositiveGravityPushesAway) {
    Make(json::array({PullingPlanet("Planet", {0, 0, 0}, 0.003f), Body("Ball", {0, 10, 0}, 3)}));
    Still("Ball");
    const glm::vec3 a = Acceleration("Ball");
    // The length alone would match a normal pull; the sign of y shows that the force points
    // outwards.
    EXPECT_GT(a.y, 0);
    EXPECT_NEAR(glm::length(a), 5972 * 0.003f / 100, 1e-3f);
}

TEST_F(PlanetPull, ABodyAtTheExactCentreGetsNoForceAndNoNaN) {
    Make(json::array({PullingPlanet("Planet", {1, 2, 3}, -0.003f), Body("Ball", {1, 2, 3}, 1)}));
    Still("Ball");
    // The distance is zero here, so both the inverse square and the outward direction would divide
    // by zero. Several steps let a bad value spread from the velocity to the pose.
    for (int i = 0; i < 3; ++i) Step();
    const Transform& t = Obj("Ball").GetTransform();
    const glm::vec3 v = Rb("Ball").Velocity();
    // This loop runs over the x, y and z components, not over steps.
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(std::isfinite(v[i]));
        EXPECT_TRUE(std::isfinite(t.Position()[i]));
        EXPECT_TRUE(std::isfinite(t.Up()[i]));
    }
    EXPECT_EQ(v, glm::vec3(0));
}

TEST_F(PlanetPull, FollowsTheActivePlanetFromTheNextStep) {
    Make(json::array({PullingPlanet("Old", {0, 0, 0}, -0.003f), PullingPlanet("New", {20, 0, 0}, -0.003f, false),
                      Body("Ball", {10, 0, 0}, 1)}));
    // The ball is halfway between the planets, 10 from each, so the switch reverses the pull but
    // keeps its size at about 0.179.
    GravityBody& gb = *Obj("Ball").GetComponent<GravityBody>();
    EXPECT_EQ(gb.planet.Get(), Obj("Old").GetComponent<Gravity>());
    Still("Ball");
    EXPECT_LT(Acceleration("Ball").x, 0) << "towards the old planet";

    Obj("Old").SetActive(false);
    Obj("New").SetActive(true);
    // Clears the speed gained towards the old planet, so the next reading starts from rest.
    Still("Ball");
    const glm::vec3 a = Acceleration("Ball");
    EXPECT_GT(a.x, 0) << "towards the new planet";
    EXPECT_NEAR(glm::length(a), 5972 * 0.003f / 100, 1e-3f);
    EXPECT_EQ(gb.planet.Get(), Obj("New").GetComponent<Gravity>());
}

TEST_F(PlanetPull, NoActivePlanetNoPullNoTurn) {
    Make(json::array({PullingPlanet("Planet", {0, 0, 0}, -0.003f), Body("Ball", {0, 0, 10}, 1)}));
    Obj("Planet").SetActive(false);
    Still("Ball");
    // This roll leaves up at right angles to the outward direction +z, so any attempt to turn the
    // body upright would show clearly.
    const glm::quat q = Transform::Euler({0, 0, 45});
    Obj("Ball").GetTransform().SetRotation(q);
    // An exact zero also shows that global gravity does not come back when there is no planet to
    // follow.
    EXPECT_EQ(Acceleration("Ball"), glm::vec3(0));
    EXPECT_LT(glm::length(Obj("Ball").GetTransform().Up() - q * glm::vec3(0, 1, 0)), 1e-6f);
}
}  // namespace
