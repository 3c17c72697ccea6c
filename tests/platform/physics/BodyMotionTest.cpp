// How bodies move: force modes, gravity, drag, frozen rotation, kinematic
// bodies and determinism.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "PhysicsTestHelpers.h"
#include "platform/core/Log.h"

using namespace physics_test;

namespace {

// Every test gets a world of its own, so body slots and handles start afresh. The parameterised
// fixtures below derive from this one to share that setup.
class BodyMotion : public ::testing::Test {
protected:
    void SetUp() override { Log::SetEcho(false); }
    PhysicsWorld world;
};

// x after n steps of symplectic Euler from rest under a constant acceleration.
float EulerDistance(float a, int n) { return a * kStep * kStep * float(n * (n + 1)) / 2.0f; }

// One row of the force table. The name becomes part of the test name, so it must be unique and
// made of letters, digits or underscores. The expected speed is a plain function pointer, so the
// lambdas in the table cannot capture anything.
struct ForceCase {
    const char* name;
    ForceMode mode;
    bool scaleWithMass;  // value given is per unit of mass
    // When false, the value is applied before the first step alone. Impulse and VelocityChange act
    // in full at once, so repeating them over 25 steps would give 25 times the speed.
    bool everyStep;
    // Expected speed of a body of mass m after `steps` steps for value 2.
    float (*expectedSpeed)(float mass, int steps);
    // GoogleTest finds this by argument lookup and prints the name in messages; without it a
    // failing row would show up as raw bytes.
    friend void PrintTo(const ForceCase& c, std::ostream* os) { *os << c.name; }
};

// With kStep at 0.02 s, 25 steps last half a second. Acceleration 2 then gives 1 m/s for either
// mass, and Force 2 on mass 4 gives 0.25 m/s. A single Impulse of 2 on mass 4 gives 0.5 m/s, and a
// VelocityChange of 2 gives 2 m/s whatever the mass.
const ForceCase kForceCases[] = {
    {"AccelerationIgnoresMass", ForceMode::Acceleration, false, true,
     [](float, int n) { return 2.0f * kStep * float(n); }},
    {"ForceProportionalToMassMovesAlike", ForceMode::Force, true, true,
     [](float, int n) { return 2.0f * kStep * float(n); }},
    {"SameForceMovesHeavierLess", ForceMode::Force, false, true,
     [](float m, int n) { return 2.0f / m * kStep * float(n); }},
    {"ImpulseOnceDividesByMass", ForceMode::Impulse, false, false, [](float m, int) { return 2.0f / m; }},
    {"VelocityChangeOnceIgnoresMass", ForceMode::VelocityChange, false, false, [](float, int) { return 2.0f; }},
};

class ForceModes : public BodyMotion, public ::testing::WithParamInterface<ForceCase> {};

TEST_P(ForceModes, VelocityAfterStepsMatchesTheMode) {
    const ForceCase& c = GetParam();
    const float masses[] = {1.0f, 4.0f};
    BodyId bodies[2];
    // The balls start 10 m apart and are pushed along Z, so they cannot touch and disturb each
    // other's speed.
    for (int i = 0; i < 2; ++i)
        bodies[i] = MakeBall(world, glm::vec3(float(i) * 10.0f, 0, 0), 0.5f, 1 + i, Floating(masses[i])).body;
    const int steps = 25;
    for (int s = 0; s < steps; ++s) {
        // A force lasts for one step, so the continuous modes have to be applied again before each
        // Step.
        if (c.everyStep || s == 0)
            for (int i = 0; i < 2; ++i)
                world.AddForce(bodies[i], glm::vec3(0, 0, c.scaleWithMass ? 2.0f * masses[i] : 2.0f), c.mode);
        world.Step(kStep);
    }
    for (int i = 0; i < 2; ++i) {
        const glm::vec3 v = world.BodyVelocity(bodies[i]);
        EXPECT_NEAR(v.z, c.expectedSpeed(masses[i], steps), 1e-4f) << "mass " << masses[i];
        EXPECT_NEAR(v.x, 0.0f, 1e-6f);
        EXPECT_NEAR(v.y, 0.0f, 1e-6f);
    }
}

INSTANTIATE_TEST_SUITE_P(Physics, ForceModes, ::testing::ValuesIn(kForceCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The masses differ by a factor of 100, so any leftover dependence on mass would show clearly.
TEST_F(BodyMotion, EqualAccelerationsGiveEqualPathsWhateverTheMass) {
    const BodyId light = MakeBall(world, glm::vec3(0, 0, 0), 0.5f, 1, Floating(0.5f)).body;
    const BodyId heavy = MakeBall(world, glm::vec3(10, 0, 0), 0.5f, 2, Floating(50.0f)).body;
    const int steps = 50;
    for (int s = 0; s < steps; ++s) {
        world.AddForce(light, glm::vec3(0, 3, 0), ForceMode::Acceleration);
        world.AddForce(heavy, glm::vec3(0, 3, 0), ForceMode::Acceleration);
        world.Step(kStep);
    }
    // EulerDistance gives 3 * 0.02 * 0.02 * 50 * 51 / 2 = 1.53 m. The exact motion would cover 1.5
    // m, so the tolerance also pins down that velocity is updated before position.
    EXPECT_NEAR(world.BodyPosition(light).y, EulerDistance(3.0f, steps), 1e-4f);
    EXPECT_NEAR(world.BodyPosition(heavy).y, world.BodyPosition(light).y, 1e-5f);
}

TEST_F(BodyMotion, ForcesAddUpAndLastOneStepOnly) {
    const BodyId b = MakeBall(world, glm::vec3(0), 0.5f, 1, Floating(2.0f)).body;
    world.AddForce(b, glm::vec3(1, 0, 0), ForceMode::Force);
    world.AddForce(b, glm::vec3(3, 0, 0), ForceMode::Force);
    world.Step(kStep);
    const float after = world.BodyVelocity(b).x;
    // The two forces add up to 4 on a mass of 2, so one step of 0.02 s adds 0.04 m/s.
    EXPECT_NEAR(after, 4.0f / 2.0f * kStep, 1e-6f);
    StepN(world, 10);
    EXPECT_NEAR(world.BodyVelocity(b).x, after, 1e-6f) << "a force must not carry over into later steps";
}

TEST_F(BodyMotion, GravityOnlyForBodiesThatUseIt) {
    BodySettings falls = Floating();
    falls.useGravity = true;
    const BodyId still = MakeBall(world, glm::vec3(0, 0, 0), 0.5f, 1, Floating()).body;
    const BodyId falling = MakeBall(world, glm::vec3(10, 0, 0), 0.5f, 2, falls).body;
    StepN(world, 50);
    // The comparison is exact because a body that nothing acts on must not drift, not even by
    // rounding.
    EXPECT_EQ(world.BodyPosition(still), glm::vec3(0, 0, 0));
    EXPECT_EQ(world.BodyVelocity(still), glm::vec3(0, 0, 0));
    // The test leaves the world's gravity as it is; 50 steps make one second, hence a speed of
    // 9.81 m/s.
    EXPECT_NEAR(world.BodyVelocity(falling).y, -9.81f, 1e-3f);
    EXPECT_NEAR(world.BodyPosition(falling).x, 10.0f, 1e-6f);
}

TEST_F(BodyMotion, TurningGravityOffStopsTheFall) {
    BodySettings s = Floating();
    s.useGravity = true;
    const BodyId b = MakeBall(world, glm::vec3(0), 0.5f, 1, s).body;
    StepN(world, 10);
    const float v = world.BodyVelocity(b).y;
    s.useGravity = false;
    // Changing the settings must keep the current velocity: the body goes on at the speed it had,
    // neither stopping nor speeding up.
    world.SetBodySettings(b, s);
    StepN(world, 10);
    EXPECT_NEAR(world.BodyVelocity(b).y, v, 1e-6f);
}

TEST_F(BodyMotion, DragSlowsByOneOverOnePlusDragTimesStep) {
    BodySettings s = Floating();
    s.drag = 2.0f;
    const BodyId b = MakeBall(world, glm::vec3(0), 0.5f, 1, s).body;
    world.SetBodyVelocity(b, glm::vec3(10, 0, 0));
    StepN(world, 5);
    // Each step multiplies the speed by 1 / 1.04, so five steps bring 10 m/s down to about 8.22.
    // Multiplying by 1 - drag * step instead would give about 8.15, which the tolerance rejects.
    EXPECT_NEAR(world.BodyVelocity(b).x, 10.0f * std::pow(1.0f / (1.0f + 2.0f * kStep), 5.0f), 1e-4f);
}

// A ball sliding along a rough floor spins unless its rotation is frozen.
class FrozenRotation : public BodyMotion, public ::testing::WithParamInterface<bool> {};

TEST_P(FrozenRotation, OnlyThePoseSetsTheRotation) {
    const bool frozen = GetParam();
    // The box is 0.5 m in half height and centred at -0.5, so its top lies at y = 0 and the ball
    // starts just resting on it.
    Standalone(world, ColliderShape::Box(glm::vec3(50, 0.5f, 50)), glm::vec3(0, -0.5f, 0), 100);
    BodySettings s = Floating();
    s.useGravity = true;
    s.freezeRotation = frozen;
    // Starting tilted shows that a frozen body keeps the rotation it was given; from an identity
    // start, a body wrongly reset to identity would pass as well.
    const glm::quat tilted = glm::angleAxis(0.7f, glm::normalize(glm::vec3(1, 2, 3)));
    const BodyId ball = world.CreateBody(s, glm::vec3(0, 0.5f, 0), tilted);
    Attached(world, ball, ColliderShape::Sphere(0.5f), 1);
    world.SetBodyVelocity(ball, glm::vec3(5, 0, 0));
    StepN(world, 60);
    if (frozen) {
        EXPECT_EQ(world.BodyRotation(ball), tilted);
        EXPECT_EQ(world.BodyAngularVelocity(ball), glm::vec3(0));
        const glm::quat turned = glm::angleAxis(1.2f, glm::vec3(0, 1, 0));
        // Passing the current position back changes the rotation alone. A frozen body must still
        // accept a rotation set from outside and then hold it.
        world.SetBodyPose(ball, world.BodyPosition(ball), turned);
        StepN(world, 20);
        EXPECT_EQ(world.BodyRotation(ball), turned);
    } else {
        // A quaternion and its negative are the same rotation, hence the fabs. A dot product below
        // 0.999 means a turn of more than about 5 degrees.
        EXPECT_LT(std::fabs(glm::dot(world.BodyRotation(ball), tilted)), 0.999f) << "the fixture must spin the ball";
    }
    // The ball must really have slid, or the frozen case would prove nothing about friction.
    EXPECT_GT(world.BodyPosition(ball).x, 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Physics, FrozenRotation, ::testing::Bool());

TEST_F(BodyMotion, TeleportKeepsVelocity) {
    const BodyId b = MakeBall(world, glm::vec3(0), 0.5f, 1).body;
    world.SetBodyVelocity(b, glm::vec3(0, 0, 3));
    // glm::quat takes w first, so these values mean no rotation.
    world.SetBodyPose(b, glm::vec3(5, 5, 5), glm::quat(1, 0, 0, 0));
    EXPECT_EQ(world.BodyPosition(b), glm::vec3(5, 5, 5));
    world.Step(kStep);
    EXPECT_NEAR(world.BodyPosition(b).z, 5.0f + 3.0f * kStep, 1e-5f);
}

TEST_F(BodyMotion, KinematicBodyIgnoresForcesAndPushesDynamicOnes) {
    BodySettings k = Floating();
    k.isKinematic = true;
    const BodyId pusher = world.CreateBody(k, glm::vec3(0, 0, 0));
    Attached(world, pusher, ColliderShape::Box(glm::vec3(0.5f)), 1);
    const BodyId ball = MakeBall(world, glm::vec3(1.2f, 0, 0), 0.5f, 2).body;
    // VelocityChange ignores mass, so if the kinematic body obeyed it at all it would shoot up at
    // 100 m/s.
    world.AddForce(pusher, glm::vec3(0, 100, 0), ForceMode::VelocityChange);
    for (int i = 1; i <= 50; ++i) {
        // The pose moves 0.04 m per step, which is 2 m/s. The box face starts 0.2 m from the ball,
        // so they meet after about five steps.
        world.SetBodyPose(pusher, glm::vec3(0.04f * float(i), 0, 0), glm::quat(1, 0, 0, 0));
        world.Step(kStep);
    }
    EXPECT_NEAR(world.BodyPosition(pusher).y, 0.0f, 1e-6f);
    EXPECT_NEAR(world.BodyPosition(pusher).x, 2.0f, 1e-5f);
    // The box ends with its face at x = 2.5, which puts a touching ball at 3.0; the limit of 2.9
    // leaves room for a slight overlap.
    EXPECT_GT(world.BodyPosition(ball).x, 2.0f + 0.5f + 0.4f) << "the ball must be pushed ahead";
}

// The six balls have different masses and are pulled onto one sphere, so contacts take part in the
// result too. The positions must match exactly, not merely closely.
TEST_F(BodyMotion, SameCallsGiveTheSameResults) {
    auto simulate = [](PhysicsWorld& w) {
        Standalone(w, ColliderShape::Sphere(3.0f), glm::vec3(0), 100);
        std::vector<BodyId> bodies;
        for (int i = 0; i < 6; ++i) {
            BodySettings s = Floating(1.0f + float(i));
            bodies.push_back(MakeBall(w, glm::vec3(float(i) * 0.3f - 1.0f, 4.0f + float(i) * 1.1f, 0.2f * float(i)),
                                      0.4f, uint64_t(i + 1), s)
                                 .body);
        }
        for (int step = 0; step < 150; ++step) {
            // The planet of radius 3 keeps the balls away from the origin, where normalize would
            // divide by zero.
            for (BodyId b : bodies)
                w.AddForce(b, -glm::normalize(w.BodyPosition(b)) * 15.0f, ForceMode::Acceleration);
            w.Step(kStep);
        }
        std::vector<glm::vec3> out;
        for (BodyId b : bodies) out.push_back(w.BodyPosition(b));
        return out;
    };
    PhysicsWorld a, b;
    EXPECT_EQ(simulate(a), simulate(b));
}

TEST_F(BodyMotion, UnknownOrStaleBodyHandlesAreRefused) {
    const BodyId b = MakeBall(world, glm::vec3(0), 0.5f, 1).body;
    world.RemoveBody(b);
    const BodyId reused = MakeBall(world, glm::vec3(0), 0.5f, 2).body;
    // The slot is the same but the old handle must still fail, so a handle has to carry more than
    // its index.
    ASSERT_EQ(reused.index, b.index) << "the fixture wants the slot reused";
    EXPECT_FALSE(world.HasBody(b));
    EXPECT_TRUE(world.HasBody(reused));
    EXPECT_FALSE(world.AddForce(b, glm::vec3(1), ForceMode::Force));
    EXPECT_FALSE(world.SetBodyVelocity(b, glm::vec3(1)));
    EXPECT_FALSE(world.SetBodyPose(BodyId{}, glm::vec3(0), glm::quat(1, 0, 0, 0)));
    world.Step(kStep);
    // The refused calls used a handle with the same index, so a leak through the slot would show
    // up as a velocity on the new body.
    EXPECT_EQ(world.BodyVelocity(reused), glm::vec3(0));
}

TEST_F(BodyMotion, NonFiniteInputIsIgnoredAndLogged) {
    const BodyId b = MakeBall(world, glm::vec3(1, 2, 3), 0.5f, 1).body;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    Log::Clear();
    EXPECT_FALSE(world.SetBodyPose(b, glm::vec3(nan, 0, 0), glm::quat(1, 0, 0, 0)));
    // A quaternion of zeros is finite but cannot be normalised into a rotation, so it is refused
    // like the NaN position.
    EXPECT_FALSE(world.SetBodyPose(b, glm::vec3(0), glm::quat(0, 0, 0, 0)));
    EXPECT_FALSE(world.AddForce(b, glm::vec3(0, inf, 0), ForceMode::Force));
    EXPECT_FALSE(world.SetBodyVelocity(b, glm::vec3(0, 0, nan)));
    world.Step(nan);
    world.Step(-1.0f);
    // The valid step after the bad ones shows that none of the refused values stayed behind in the
    // world.
    world.Step(kStep);
    EXPECT_TRUE(Warned("Physics"));
    EXPECT_EQ(world.BodyPosition(b), glm::vec3(1, 2, 3));

    // Bad settings do not prevent the body from being created. The test does not fix which mass
    // and drag take their place, just that a push still gives a finite speed in its own direction.
    BodySettings bad = Floating(nan);
    bad.drag = -3.0f;
    const BodyId c = MakeBall(world, glm::vec3(5, 0, 0), 0.5f, 2, bad).body;
    world.AddForce(c, glm::vec3(1, 0, 0), ForceMode::Force);
    world.Step(kStep);
    EXPECT_TRUE(std::isfinite(world.BodyVelocity(c).x));
    EXPECT_GT(world.BodyVelocity(c).x, 0.0f);
}

}  // namespace
