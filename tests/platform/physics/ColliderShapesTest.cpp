// Collider geometry (shapes, centre, scale, capsule axis), following the pose,
// attaching and detaching, rays, and hostile sizes.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>
#include <limits>

#include "PhysicsTestHelpers.h"
#include "platform/core/Log.h"

using namespace physics_test;

namespace {

class ColliderShapes : public ::testing::Test {
protected:
    void SetUp() override { Log::SetEcho(false); }
    PhysicsWorld world;
};

// A ray straight down at (x, 10, z) onto one standalone collider at the origin.
struct DownRayCase {
    const char* name;
    ColliderShape shape;
    glm::vec3 center;
    glm::vec3 scale;
    glm::quat rotation;
    float x, z;
    bool hits;
    // The rows that miss hold 0 here, which is never compared because the test returns first.
    float topY;  // where it hits
    friend void PrintTo(const DownRayCase& c, std::ostream* os) { *os << c.name; }
};

// glm::quat takes w first, so this is the identity. It must stay above the tables that copy it,
// because globals within a file are initialised from top to bottom.
const glm::quat kNoTurn(1, 0, 0, 0);
// Swaps the box's X and Y extents: the row with half extents 2 and 0.5 stands upright, with its
// top at 2.
const glm::quat kQuarterAboutZ = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1));

// Scale applies to the centre as well as the size: centre 1 and radius 0.5 at scale 2 give 2 + 1 =
// 3. A capsule's height includes its caps, so height 4 reaches 2 from the centre, and with radius
// 0.5 the straight part ends at 1.5. That is where the sideways rays come down, at the full radius
// of 0.5. A height of 0.5 is less than the width of 2, which leaves a sphere of radius 1.
const DownRayCase kDownRays[] = {
    {"Sphere", ColliderShape::Sphere(1.0f), glm::vec3(0), glm::vec3(1), kNoTurn, 0, 0, true, 1.0f},
    {"SphereScaledByLargestAxis", ColliderShape::Sphere(1.0f), glm::vec3(0), glm::vec3(1, 3, 1), kNoTurn, 0, 0, true, 3.0f},
    {"SphereCentreIsScaled", ColliderShape::Sphere(0.5f), glm::vec3(0, 1, 0), glm::vec3(2), kNoTurn, 0, 0, true, 3.0f},
    {"BoxHalfExtents", ColliderShape::Box(glm::vec3(2, 0.5f, 1)), glm::vec3(0), glm::vec3(1), kNoTurn, 1.9f, 0, true, 0.5f},
    {"BoxMissBeyondItsEdge", ColliderShape::Box(glm::vec3(2, 0.5f, 1)), glm::vec3(0), glm::vec3(1), kNoTurn, 0, 1.1f, false, 0},
    {"BoxScaledPerAxis", ColliderShape::Box(glm::vec3(1)), glm::vec3(0), glm::vec3(1, 2, 1), kNoTurn, 0, 0, true, 2.0f},
    {"BoxTurnedWithThePose", ColliderShape::Box(glm::vec3(2, 0.5f, 0.5f)), glm::vec3(0), glm::vec3(1), kQuarterAboutZ, 0, 0, true, 2.0f},
    {"CapsuleYIsTallFullHeight", ColliderShape::Capsule(0.5f, 4.0f, CapsuleAxis::Y), glm::vec3(0), glm::vec3(1), kNoTurn, 0, 0, true, 2.0f},
    {"CapsuleXReachesAlongX", ColliderShape::Capsule(0.5f, 4.0f, CapsuleAxis::X), glm::vec3(0), glm::vec3(1), kNoTurn, 1.5f, 0, true, 0.5f},
    {"CapsuleYDoesNotReachAlongX", ColliderShape::Capsule(0.5f, 4.0f, CapsuleAxis::Y), glm::vec3(0), glm::vec3(1), kNoTurn, 1.5f, 0, false, 0},
    {"CapsuleZReachesAlongZ", ColliderShape::Capsule(0.5f, 4.0f, CapsuleAxis::Z), glm::vec3(0), glm::vec3(1), kNoTurn, 0, 1.5f, true, 0.5f},
    {"CapsuleShorterThanItsWidthIsASphere", ColliderShape::Capsule(1.0f, 0.5f, CapsuleAxis::Y), glm::vec3(0), glm::vec3(1), kNoTurn, 0, 0, true, 1.0f},
};

class DownRay : public ColliderShapes, public ::testing::WithParamInterface<DownRayCase> {};

TEST_P(DownRay, HitsTheShapeWhereItIs) {
    const DownRayCase& c = GetParam();
    // No body is set, so the collider stands alone, as the check for an invalid body at the end
    // confirms.
    ColliderDesc d;
    d.shape = c.shape;
    d.center = c.center;
    d.scale = c.scale;
    d.rotation = c.rotation;
    d.userId = 5;
    world.CreateCollider(d);
    const auto hit = world.Raycast(glm::vec3(c.x, 10, c.z), glm::vec3(0, -1, 0), 20.0f);
    // This has to be an ASSERT, because the checks further down read through hit.
    ASSERT_EQ(hit.has_value(), c.hits);
    if (!c.hits) return;
    EXPECT_NEAR(hit->point.y, c.topY, 1e-3f);
    // The ray starts at y = 10 and goes straight down, so a top at 3 means a distance of 7.
    EXPECT_NEAR(hit->distance, 10.0f - c.topY, 1e-3f);
    EXPECT_EQ(hit->userId, 5u);
    EXPECT_FALSE(hit->body.Valid());
}

INSTANTIATE_TEST_SUITE_P(Physics, DownRay, ::testing::ValuesIn(kDownRays),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ColliderShapes, StandaloneFollowsItsPoseAndScale) {
    const ColliderId c = Standalone(world, ColliderShape::Sphere(1.0f), glm::vec3(0), 5);
    // Scale 2 doubles the radius, so the top moves to y = 2 at the new place, while the ray
    // through the old place must find nothing.
    world.SetColliderPose(c, glm::vec3(10, 0, 0), kNoTurn, glm::vec3(2));
    EXPECT_FALSE(world.Raycast(glm::vec3(0, 10, 0), glm::vec3(0, -1, 0), 20.0f).has_value());
    const auto hit = world.Raycast(glm::vec3(10, 10, 0), glm::vec3(0, -1, 0), 20.0f);
    ASSERT_TRUE(hit.has_value());
    EXPECT_NEAR(hit->point.y, 2.0f, 1e-3f);
}

TEST_F(ColliderShapes, RaysSkipTriggersUnlessAsked) {
    // The trigger lies above the solid sphere, so the ray reaches it first. Whether it is reported
    // depends on the last argument of Raycast.
    Standalone(world, ColliderShape::Sphere(1.0f), glm::vec3(0, 3, 0), 7, true);
    Standalone(world, ColliderShape::Sphere(1.0f), glm::vec3(0), 8);
    // The direction has length 2 on purpose; callers need not pass a unit vector.
    const auto solid = world.Raycast(glm::vec3(0, 10, 0), glm::vec3(0, -2, 0), 20.0f);
    ASSERT_TRUE(solid.has_value());
    EXPECT_EQ(solid->userId, 8u);
    const auto any = world.Raycast(glm::vec3(0, 10, 0), glm::vec3(0, -2, 0), 20.0f, true);
    ASSERT_TRUE(any.has_value());
    EXPECT_EQ(any->userId, 7u);
    // Five metres down from y = 10 ends at y = 5, short of the trigger's top at 4.
    EXPECT_FALSE(world.Raycast(glm::vec3(0, 10, 0), glm::vec3(0, -1, 0), 5.0f).has_value()) << "too short";
}

TEST_F(ColliderShapes, RayNamesTheChildOfABodyItHits) {
    const BodyId body = world.CreateBody(Floating(), glm::vec3(0, 0, 0));
    Attached(world, body, ColliderShape::Sphere(0.5f), 21, glm::vec3(-2, 0, 0));
    Attached(world, body, ColliderShape::Box(glm::vec3(0.5f)), 22, glm::vec3(2, 0, 0));
    // The turn also takes the sphere to x = +2, so a ray that ignored the body's rotation would
    // name 21 instead of 22.
    world.SetBodyPose(body, glm::vec3(0, 0, 5), glm::angleAxis(glm::radians(180.0f), glm::vec3(0, 1, 0)));
    // Turned half round: the box is now at x = -2.
    const auto hit = world.Raycast(glm::vec3(-2, 10, 5), glm::vec3(0, -1, 0), 20.0f);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->userId, 22u);
    EXPECT_EQ(hit->body, body);
    EXPECT_NEAR(hit->point.y, 0.5f, 1e-3f);
}

TEST_F(ColliderShapes, AttachingAndDetachingKeepsTheWorldPose) {
    const ColliderId c = Standalone(world, ColliderShape::Sphere(0.5f), glm::vec3(0), 9);
    const BodyId body = world.CreateBody(Floating(), glm::vec3(3, 0, 0));
    // The third argument is an offset from the body, so the collider jumps from the origin to (3,
    // 1, 0), and its top is at 1 + 0.5 = 1.5.
    ASSERT_TRUE(world.SetColliderBody(c, body, glm::vec3(0, 1, 0)));
    world.SetBodyVelocity(body, glm::vec3(0, 0, 5));
    StepN(world, 10);  // the body moves 1 m along z
    auto hit = world.Raycast(glm::vec3(3, 10, 1), glm::vec3(0, -1, 0), 20.0f);
    ASSERT_TRUE(hit.has_value());
    EXPECT_NEAR(hit->point.y, 1.5f, 1e-3f);
    EXPECT_EQ(hit->body, body);

    // An invalid body handle means detach. The collider has to stay where the body had carried it,
    // not fall back to its old standalone place or its local offset.
    ASSERT_TRUE(world.SetColliderBody(c, BodyId{}));
    StepN(world, 10);  // the body goes on without it
    // The body has reached z = 2 by now, so a hit at z = 1 proves that the collider was left
    // behind.
    hit = world.Raycast(glm::vec3(3, 10, 1), glm::vec3(0, -1, 0), 20.0f);
    ASSERT_TRUE(hit.has_value());
    EXPECT_FALSE(hit->body.Valid());
    EXPECT_NEAR(glm::distance(world.GetCollider(c)->position, glm::vec3(3, 1, 1)), 0.0f, 1e-4f);
}

TEST_F(ColliderShapes, PoseCallsOnTheWrongKindOfColliderAreRefused) {
    const ColliderId alone = Standalone(world, ColliderShape::Sphere(0.5f), glm::vec3(0), 1);
    const Ball ball = MakeBall(world, glm::vec3(5, 0, 0), 0.5f, 2);
    // A local pose belongs to a collider on a body and a world pose to a standalone one. Each call
    // is refused on the other kind, and attaching to a body that does not exist is refused as
    // well.
    EXPECT_FALSE(world.SetColliderLocalPose(alone, glm::vec3(1), kNoTurn, glm::vec3(1)));
    EXPECT_FALSE(world.SetColliderPose(ball.collider, glm::vec3(1), kNoTurn, glm::vec3(1)));
    EXPECT_FALSE(world.SetColliderBody(alone, BodyId{77, 3}));
    world.RemoveCollider(alone);
    EXPECT_FALSE(world.SetColliderEnabled(alone, true));
    // A removed handle reads as user id 0 instead of failing, and the count of 1 is the ball's own
    // collider.
    EXPECT_EQ(world.ColliderUserId(alone), 0u);
    EXPECT_EQ(world.ColliderCount(), 1u);
}

// Sizes and numbers from content files: never a crash, always a warning.
struct BadShapeCase {
    const char* name;
    ColliderShape shape;
    glm::vec3 scale;
    friend void PrintTo(const BadShapeCase& c, std::ostream* os) { *os << c.name; }
};

const float kNan = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

// Being finite is not enough: 1e30 and 1e20 are valid floats but too large for a shape, and
// negative or zero sizes must be reported too.
const BadShapeCase kBadShapes[] = {
    {"NegativeRadius", ColliderShape::Sphere(-1.0f), glm::vec3(1)},
    {"NanRadius", ColliderShape::Sphere(kNan), glm::vec3(1)},
    {"ZeroBox", ColliderShape::Box(glm::vec3(0)), glm::vec3(1)},
    {"HugeBox", ColliderShape::Box(glm::vec3(1e30f)), glm::vec3(1)},
    {"InfiniteCapsule", ColliderShape::Capsule(0.5f, kInf), glm::vec3(1)},
    {"NanScale", ColliderShape::Sphere(1.0f), glm::vec3(kNan, 1, 1)},
    {"HugeScale", ColliderShape::Box(glm::vec3(1)), glm::vec3(1e20f)},
};

class BadShape : public ColliderShapes, public ::testing::WithParamInterface<BadShapeCase> {};

TEST_P(BadShape, IsLoggedAndTheWorldKeepsWorking) {
    const BadShapeCase& c = GetParam();
    Log::Clear();
    ColliderDesc d;
    d.shape = c.shape;
    d.scale = c.scale;
    // A trigger does not push, so the ball placed on top of it is not thrown about by whatever
    // size the shape ended up with.
    d.isTrigger = true;
    const ColliderId id = world.CreateCollider(d);
    // The collider is still created, so content with a bad size keeps a handle that can be used
    // and removed.
    EXPECT_TRUE(world.HasCollider(id));
    EXPECT_TRUE(Warned("Physics")) << "the bad value must be reported";
    const Ball ball = MakeBall(world, glm::vec3(0, 0.2f, 0), 0.5f, 2);
    world.SetBodyVelocity(ball.body, glm::vec3(1, 0, 0));
    StepN(world, 10);
    // A NaN leaking from the shape into the simulation would spread to the position of the ball
    // overlapping it.
    EXPECT_TRUE(std::isfinite(world.BodyPosition(ball.body).x));
    world.RemoveCollider(id);
}

INSTANTIATE_TEST_SUITE_P(Physics, BadShape, ::testing::ValuesIn(kBadShapes),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ColliderShapes, BadRaysAreRefused) {
    Standalone(world, ColliderShape::Sphere(1.0f), glm::vec3(0), 1);
    EXPECT_FALSE(world.Raycast(glm::vec3(0, 10, 0), glm::vec3(0), 20.0f).has_value());
    EXPECT_FALSE(world.Raycast(glm::vec3(kNan, 10, 0), glm::vec3(0, -1, 0), 20.0f).has_value());
    EXPECT_FALSE(world.Raycast(glm::vec3(0, 10, 0), glm::vec3(0, -1, 0), -1.0f).has_value());
    // An infinite length is accepted, unlike a negative one or a direction of zero length, and
    // still finds the sphere.
    EXPECT_TRUE(world.Raycast(glm::vec3(0, 10, 0), glm::vec3(0, -1, 0), kInf).has_value());
}

}  // namespace
