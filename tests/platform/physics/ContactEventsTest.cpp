// What a step reports: trigger and collision enters (and exits), the contact
// normal convention, disabled colliders, removal while touching, and the ball
// on the turning planet.
#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <set>

#include "PhysicsTestHelpers.h"
#include "platform/core/Log.h"

using namespace physics_test;

namespace {

// User ids, chosen to be distinct so that an event can be matched to its colliders without relying
// on which side is A.
constexpr uint64_t kBall = 1, kPlanet = 100, kCoin = 200;

class ContactEvents : public ::testing::Test {
protected:
    void SetUp() override { Log::SetEcho(false); }
    PhysicsWorld world;
};

// A ball sliding along +X through a trigger box at the origin, then back.
TEST_F(ContactEvents, TriggerEnterOncePerOverlapWithBothIds) {
    // Box and ball overlap while the ball's centre is roughly between x = -1 and x = 1. Sixty
    // steps at 5 m/s cover 6 m, enough for both the enter and the exit.
    Standalone(world, ColliderShape::Box(glm::vec3(0.5f)), glm::vec3(0), kCoin, true);
    const Ball ball = MakeBall(world, glm::vec3(-3, 0, 0), 0.5f, kBall);
    world.SetBodyVelocity(ball.body, glm::vec3(5, 0, 0));
    EventLog log;
    StepN(world, 60, &log);  // to x = +3
    // An ASSERT, since front() below needs at least one event.
    ASSERT_EQ(log.Count(ContactEventType::TriggerEnter), 1);
    EXPECT_EQ(log.Count(ContactEventType::TriggerExit), 1);
    EXPECT_EQ(log.Count(ContactEventType::CollisionEnter), 0);
    // The enter must come first in the log. This reference points into log.all, which the second
    // StepN fills further, so it is not used after that call.
    const ContactEvent& e = log.all.front();
    EXPECT_EQ(e.type, ContactEventType::TriggerEnter);
    // Comparing as sets leaves open which collider is A. The next line then picks the body from
    // the side that carries the ball's id.
    EXPECT_EQ((std::set<uint64_t>{e.userIdA, e.userIdB}), (std::set<uint64_t>{kBall, kCoin}));
    EXPECT_EQ(e.userIdA == kBall ? e.bodyA : e.bodyB, ball.body);
    EXPECT_NEAR(world.BodyVelocity(ball.body).x, 5.0f, 1e-5f) << "a trigger must not push";

    world.SetBodyVelocity(ball.body, glm::vec3(-5, 0, 0));
    StepN(world, 60, &log);
    EXPECT_EQ(log.Count(ContactEventType::TriggerEnter), 2) << "a new overlap reports again";
}

TEST_F(ContactEvents, TriggerOnABodyMeetsStandaloneColliders) {
    Standalone(world, ColliderShape::Sphere(0.5f), glm::vec3(2, 0, 0), kCoin);  // solid, no body
    const BodyId body = world.CreateBody(Floating(), glm::vec3(0));
    Attached(world, body, ColliderShape::Sphere(0.2f), kBall);
    // The magnet reaches 2 m and the solid sphere begins at x = 1.5, so they overlap, while the
    // small sphere on the same body stays clear of it. The magnet also encloses that small sphere,
    // and colliders of one body must not report each other, hence exactly one event.
    const ColliderId magnet = Attached(world, body, ColliderShape::Sphere(2.0f), 7, glm::vec3(0), true);
    EventLog log;
    StepN(world, 2, &log);
    ASSERT_EQ(log.all.size(), 1u);
    EXPECT_EQ(log.all[0].type, ContactEventType::TriggerEnter);
    EXPECT_TRUE(log.all[0].colliderA == magnet || log.all[0].colliderB == magnet);
    EXPECT_EQ(world.BodyPosition(body), glm::vec3(0)) << "its own trigger must not touch the body";
}

// Pairs with no body on either side never report, whatever they are.
TEST_F(ContactEvents, NothingBetweenColliderssWithoutBodies) {
    // The three colliders really do overlap: the planet's surface passes through the middle of
    // both others. The silence comes from the missing bodies, not from a gap.
    Standalone(world, ColliderShape::Sphere(3.0f), glm::vec3(0), kPlanet);
    Standalone(world, ColliderShape::Sphere(0.5f), glm::vec3(0, 3, 0), kCoin, true);
    Standalone(world, ColliderShape::Box(glm::vec3(0.5f)), glm::vec3(3, 0, 0), kCoin + 1);
    EventLog log;
    StepN(world, 5, &log);
    EXPECT_TRUE(log.all.empty());
}

// A meteor falls onto the planet. Which collider ends up as A, and which one
// Bullet puts first in its pair, depend on creation order and on re-adding (a
// collider switched off and on again); the convention must hold in every case.
struct NormalCase {
    const char* name;
    bool planetFirst;
    bool toggleMeteor;
    friend void PrintTo(const NormalCase& c, std::ostream* os) { *os << c.name; }
};

class CollisionNormal : public ContactEvents, public ::testing::WithParamInterface<NormalCase> {};

TEST_P(CollisionNormal, PointsFromTheOtherTowardsTheReceiver) {
    const NormalCase& c = GetParam();
    Ball meteor;
    // The planet is created either before or after the meteor, so both creation orders go through
    // the same checks.
    if (c.planetFirst) Standalone(world, ColliderShape::Sphere(2.0f), glm::vec3(0), kPlanet);
    meteor = MakeBall(world, glm::vec3(0, 4, 0), 0.5f, kBall);
    if (!c.planetFirst) Standalone(world, ColliderShape::Sphere(2.0f), glm::vec3(0), kPlanet);
    if (c.toggleMeteor) {
        // Switching off and on before the first step takes the collider out of the world and puts
        // it back, without any contact having begun.
        world.SetColliderEnabled(meteor.collider, false);
        world.SetColliderEnabled(meteor.collider, true);
    }
    // The gap is 4 - 0.5 - 2 = 1.5 m, so at 6 m/s they meet after about 13 of the 40 steps.
    world.SetBodyVelocity(meteor.body, glm::vec3(0, -6, 0));
    EventLog log;
    StepN(world, 40, &log);
    ASSERT_EQ(log.Count(ContactEventType::CollisionEnter), 1);
    const ContactEvent& e = log.all.front();
    ASSERT_EQ(e.type, ContactEventType::CollisionEnter);
    EXPECT_EQ((std::set<uint64_t>{e.userIdA, e.userIdB}), (std::set<uint64_t>{kBall, kPlanet}));
    // The same event is read from both sides. The normal points towards the collider that asks, so
    // the two views must have the same number of contacts with opposite normals.
    const auto forMeteor = ContactsSeenBy(e, kBall);
    const auto forPlanet = ContactsSeenBy(e, kPlanet);
    ASSERT_FALSE(forMeteor.empty());
    ASSERT_EQ(forMeteor.size(), forPlanet.size());
    EXPECT_NEAR(forMeteor[0].normal.y, 1.0f, 1e-3f);  // from the planet up to the meteor
    EXPECT_NEAR(forPlanet[0].normal.y, -1.0f, 1e-3f);
    // The meteor comes straight down the Y axis, so it should touch at the top of the planet, (0,
    // 2, 0).
    EXPECT_NEAR(glm::length(forMeteor[0].point - glm::vec3(0, 2, 0)), 0.0f, 0.1f);
    // A contact may be reported slightly before the surfaces meet, so a small positive gap is
    // accepted up to this offset.
    EXPECT_LT(forMeteor[0].separation, PhysicsWorld::kContactOffset);
}

// Covers each combination of creation order and re-adding.
const NormalCase kNormalCases[] = {
    {"PlanetFirst", true, false},
    {"MeteorFirst", false, false},
    {"PlanetFirstMeteorReadded", true, true},
    {"MeteorFirstMeteorReadded", false, true},
};
INSTANTIATE_TEST_SUITE_P(Physics, CollisionNormal, ::testing::ValuesIn(kNormalCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The game's core loop: the ball held on the turning planet by its own pull.
struct PlanetCase {
    const char* name;
    float friction;
    bool carried;  // a rough ball goes round with the surface, a slick one stays
    friend void PrintTo(const PlanetCase& c, std::ostream* os) { *os << c.name; }
};

class TurningPlanet : public ContactEvents, public ::testing::WithParamInterface<PlanetCase> {};

TEST_P(TurningPlanet, BallStaysOnTheSurface) {
    const PlanetCase& c = GetParam();
    const float planetRadius = 5.0f, ballRadius = 0.5f;
    // The planet has no body and is turned by setting its pose, so the ball can be carried along
    // only if friction takes the surface's motion from those pose changes.
    const ColliderId planet = Standalone(world, ColliderShape::Sphere(planetRadius), glm::vec3(0), kPlanet);
    BodySettings s = Floating();
    // With its rotation frozen the ball cannot roll, so it either grips the surface or slides over
    // it.
    s.freezeRotation = true;
    const BodyId ball = world.CreateBody(s, glm::vec3(0, planetRadius + ballRadius, 0));
    ColliderDesc d;
    // The collider is filled in by hand because this test has to set its friction.
    d.shape = ColliderShape::Sphere(ballRadius);
    d.body = ball;
    d.userId = kBall;
    d.friction = c.friction;
    world.CreateCollider(d);

    EventLog log;
    float turn = 0.0f;
    for (int i = 0; i < 300; ++i) {
        // Half a degree per step makes 150 degrees over 300 steps. That stays below 180, beyond
        // which the angle computed by acos at the end would shrink again.
        turn += glm::radians(0.5f);
        world.SetColliderPose(planet, glm::vec3(0), glm::angleAxis(turn, glm::vec3(1, 0, 0)), glm::vec3(1));
        // Down is towards the planet's centre, so the pull has to be worked out again from the
        // ball's position in each step.
        const glm::vec3 p = world.BodyPosition(ball);
        world.AddForce(ball, -glm::normalize(p) * 20.0f, ForceMode::Acceleration);
        world.Step(kStep);
        log.Take(world);
        // The first steps are left out to let the ball settle onto the surface.
        if (i > 10) {
            EXPECT_NEAR(glm::length(world.BodyPosition(ball)), planetRadius + ballRadius, 0.05f) << "step " << i;
        }
    }
    // Resting on a moving surface is one long contact: new poses for the planet must not end it or
    // report it again.
    EXPECT_EQ(log.Count(ContactEventType::CollisionEnter), 1);
    EXPECT_EQ(log.Count(ContactEventType::CollisionExit), 0) << "the ball must never leave the surface";
    const glm::vec3 p = glm::normalize(world.BodyPosition(ball));
    // The ball starts at the top, so the angle from +Y is how far it has been carried. Rounding
    // can push p.y just past 1, where acos would return NaN, hence the clamp.
    const float travelled = std::acos(std::clamp(p.y, -1.0f, 1.0f));
    // The rough ball may slip and still pass with 60 of the 150 degrees; the slick one must stay
    // within 3 degrees of the top.
    if (c.carried)
        EXPECT_GT(travelled, glm::radians(60.0f));
    else
        EXPECT_LT(travelled, glm::radians(3.0f));
}

const PlanetCase kPlanetCases[] = {{"RoughBallIsCarried", 0.6f, true}, {"SlickBallStays", 0.0f, false}};
INSTANTIATE_TEST_SUITE_P(Physics, TurningPlanet, ::testing::ValuesIn(kPlanetCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A disabled collider, on either side of the pair, takes part in nothing.
struct DisabledCase {
    const char* name;
    bool disableBall;  // else the standalone one
    bool trigger;
    friend void PrintTo(const DisabledCase& c, std::ostream* os) { *os << c.name; }
};

class DisabledCollider : public ContactEvents, public ::testing::WithParamInterface<DisabledCase> {};

TEST_P(DisabledCollider, ReportsNothingAndBlocksNothing) {
    const DisabledCase& c = GetParam();
    const ColliderId wall = Standalone(world, ColliderShape::Box(glm::vec3(0.5f, 3, 3)), glm::vec3(0), kCoin, c.trigger);
    const Ball ball = MakeBall(world, glm::vec3(-3, 0, 0), 0.5f, kBall);
    // Switched off before the first step, so no contact exists yet that could end and leave an
    // event.
    world.SetColliderEnabled(c.disableBall ? ball.collider : wall, false);
    world.SetBodyVelocity(ball.body, glm::vec3(5, 0, 0));
    EventLog log;
    StepN(world, 60, &log);
    EXPECT_TRUE(log.all.empty());
    EXPECT_GT(world.BodyPosition(ball.body).x, 2.0f) << "passes straight through";
    // Checked for the standalone collider alone: when the ball is the disabled one, the wall is
    // still active and the ray would rightly hit it. Triggers are included so that a miss cannot
    // come from the trigger filter.
    if (!c.disableBall) {
        EXPECT_FALSE(world.Raycast(glm::vec3(0, 0, -5), glm::vec3(0, 0, 1), 10.0f, true).has_value())
            << "not even rays see it";
    }

    // The ball is near x = 3 by now, well clear of the wall, so switching on starts no overlap.
    // The one enter must come from the way back.
    world.SetColliderEnabled(c.disableBall ? ball.collider : wall, true);
    world.SetBodyVelocity(ball.body, glm::vec3(-5, 0, 0));
    StepN(world, 60, &log);
    EXPECT_EQ(log.Count(c.trigger ? ContactEventType::TriggerEnter : ContactEventType::CollisionEnter), 1);
}

// Covers either side being disabled, against a trigger and against a solid wall.
const DisabledCase kDisabledCases[] = {
    {"TriggerOff", false, true},
    {"WallOff", false, false},
    {"BallOffAgainstTrigger", true, true},
    {"BallOffAgainstWall", true, false},
};
INSTANTIATE_TEST_SUITE_P(Physics, DisabledCollider, ::testing::ValuesIn(kDisabledCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Ball resting inside a trigger and on a floor: both pairs are touching when
// one side goes away.
class RemovalWhileTouching : public ContactEvents {
protected:
    void SetUp() override {
        ContactEvents::SetUp();
        world.SetGravity(glm::vec3(0, -9.81f, 0));
        // The floor's top lies at y = 0, where the ball of radius 0.5 rests from the start. Floor
        // and zone overlap as well, but neither has a body, so that pair stays silent.
        floor = Standalone(world, ColliderShape::Box(glm::vec3(5, 0.5f, 5)), glm::vec3(0, -0.5f, 0), kPlanet);
        zone = Standalone(world, ColliderShape::Sphere(2.0f), glm::vec3(0), kCoin, true);
        BodySettings s = Floating();
        s.useGravity = true;
        ball = MakeBall(world, glm::vec3(0, 0.5f, 0), 0.5f, kBall, s);
        StepN(world, 5, &log);
        // A failed ASSERT in SetUp makes GoogleTest skip the test body, so no test runs without
        // both contacts in place.
        ASSERT_EQ(log.Count(ContactEventType::CollisionEnter), 1);
        ASSERT_EQ(log.Count(ContactEventType::TriggerEnter), 1);
        // Emptied so that each test sees just the events caused by its own change.
        log.all.clear();
    }
    ColliderId floor, zone;
    Ball ball;
    EventLog log;
};

TEST_F(RemovalWhileTouching, RemovedStandaloneLeavesNoTrace) {
    world.RemoveCollider(floor);
    world.RemoveCollider(zone);
    EXPECT_FALSE(world.HasCollider(floor));
    StepN(world, 30, &log);
    // Removing a collider ends its contacts silently: neither the floor nor the zone reports an
    // exit.
    EXPECT_TRUE(log.all.empty());
    EXPECT_LT(world.BodyPosition(ball.body).y, 0.0f) << "the floor is gone";
}

TEST_F(RemovalWhileTouching, RemovedBodyLeavesItsColliderStandingAlone) {
    // Removing a body does not remove its collider, which stays in the world at its last pose.
    world.RemoveBody(ball.body);
    EXPECT_TRUE(world.HasCollider(ball.collider));
    StepN(world, 5, &log);
    // Without a body it meets nothing: it only says it left.
    for (const ContactEvent& e : log.all) EXPECT_FALSE(e.IsEnter());
    // Rays skip triggers by default. Otherwise this one would stop at the zone's top at y = 2
    // before reaching the ball's top at y = 1.
    const auto hit = world.Raycast(glm::vec3(0, 5, 0), glm::vec3(0, -1, 0), 10.0f);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->userId, kBall);
    EXPECT_NEAR(hit->point.y, 1.0f, 1e-3f);
}

TEST_F(RemovalWhileTouching, RemovedBallColliderThenANewOneInItsSlotReportsAfresh) {
    world.RemoveCollider(ball.collider);
    StepN(world, 1, &log);
    EXPECT_TRUE(log.all.empty()) << "no exit for a removed collider";
    // The new collider takes the freed slot: the old pair must not hide its enter.
    world.SetBodyPose(ball.body, glm::vec3(0, 0.5f, 0), glm::quat(1, 0, 0, 0));
    // Gravity acted on the body during the step without a collider, so both pose and velocity are
    // put back before the new contact.
    world.SetBodyVelocity(ball.body, glm::vec3(0));
    const ColliderId again = Attached(world, ball.body, ColliderShape::Sphere(0.5f), kBall + 1);
    // The index is used again while the old handle stays dead. If touching pairs were remembered
    // by index alone, the new collider would count as already touching and no enter would come.
    EXPECT_EQ(again.index, ball.collider.index);
    EXPECT_FALSE(world.HasCollider(ball.collider));
    StepN(world, 2, &log);
    EXPECT_EQ(log.Count(ContactEventType::CollisionEnter), 1);
    EXPECT_EQ(log.Count(ContactEventType::TriggerEnter), 1);
    // No event may carry the old collider's id, not even a late exit.
    EXPECT_EQ(log.CountNaming(kBall), 0);
}

TEST_F(RemovalWhileTouching, DisableMidContactThenEnableReportsAgain) {
    world.SetColliderEnabled(zone, false);
    StepN(world, 3, &log);
    // Switching off in the middle of a contact is silent, just as removal is.
    EXPECT_TRUE(log.all.empty());
    world.SetColliderEnabled(zone, true);
    StepN(world, 2, &log);
    EXPECT_EQ(log.Count(ContactEventType::TriggerEnter), 1);
    EXPECT_EQ(log.Count(ContactEventType::CollisionEnter), 0) << "the floor never stopped touching";
}

TEST_F(RemovalWhileTouching, ChangingTheBodyKeepsTouchingPairsQuiet) {
    // Works on a copy with the mass alone changed, so gravity and the other settings stay as the
    // fixture made them.
    BodySettings s = *world.GetBodySettings(ball.body);
    s.mass = 3.0f;
    world.SetBodySettings(ball.body, s);
    // The same shape is set again on purpose. However the collider is updated inside, pairs that
    // still touch must produce neither an exit nor a second enter.
    world.SetColliderShape(ball.collider, ColliderShape::Sphere(0.5f), glm::vec3(0));
    StepN(world, 5, &log);
    EXPECT_TRUE(log.all.empty());
}

// A body with two colliders: the event names the one that touched.
TEST_F(ContactEvents, CompoundChildIsNamedByItsOwnId) {
    const BodyId body = world.CreateBody(Floating(), glm::vec3(0));
    Attached(world, body, ColliderShape::Sphere(0.5f), 11, glm::vec3(-1.5f, 0, 0));
    Attached(world, body, ColliderShape::Sphere(0.5f), 12, glm::vec3(1.5f, 0, 0));
    Attached(world, body, ColliderShape::Sphere(0.5f), 13, glm::vec3(0, 0, 1.5f));
    // The box's near face is at x = 2, exactly where child 12 ends (1.5 + 0.5). Child 11 is on the
    // far side and child 13 is off along Z, so neither can touch it.
    Standalone(world, ColliderShape::Box(glm::vec3(0.5f)), glm::vec3(2.5f, 0, 0), kCoin);
    EventLog log;
    StepN(world, 2, &log);
    ASSERT_EQ(log.all.size(), 1u);
    EXPECT_EQ((std::set<uint64_t>{log.all[0].userIdA, log.all[0].userIdB}), (std::set<uint64_t>{12, kCoin}));
    const auto seen = ContactsSeenBy(log.all[0], 12);
    ASSERT_FALSE(seen.empty());
    EXPECT_NEAR(seen[0].normal.x, -1.0f, 1e-3f);  // the box pushes it towards -X
}

TEST_F(ContactEvents, TwoBodiesCollideAndBothSidesAreNamed) {
    const Ball a = MakeBall(world, glm::vec3(-2, 0, 0), 0.5f, 1);
    const Ball b = MakeBall(world, glm::vec3(2, 0, 0), 0.5f, 2);
    // The surfaces start 3 m apart and close at 8 m/s, so they meet after about 19 of the 40
    // steps.
    world.SetBodyVelocity(a.body, glm::vec3(4, 0, 0));
    world.SetBodyVelocity(b.body, glm::vec3(-4, 0, 0));
    EventLog log;
    StepN(world, 40, &log);
    // At least one, since the test does not rule out that the balls touch again after the first
    // hit.
    ASSERT_GE(log.Count(ContactEventType::CollisionEnter), 1);
    const ContactEvent& e = log.all.front();
    EXPECT_EQ((std::set<uint64_t>{e.userIdA, e.userIdB}), (std::set<uint64_t>{1, 2}));
    // Unlike a hit on a standalone collider, both sides have a body here, so both handles must be
    // filled in.
    EXPECT_TRUE(e.bodyA.Valid() && e.bodyB.Valid());
    // Ball 1 is on the left, so the normal towards it, away from ball 2, points along -X.
    EXPECT_NEAR(ContactsSeenBy(e, 1)[0].normal.x, -1.0f, 1e-3f);
    EXPECT_LT(world.BodyVelocity(a.body).x, 0.5f) << "they bounced or stopped";
}

}  // namespace
