// Standalone colliders that stand still: the world keeps their velocity and
// bounds instead of working them out again every step, which must change
// nothing at all, and must not keep an old pose once one moves again.
#include <gtest/gtest.h>

#include <cstring>
#include <glm/gtc/quaternion.hpp>
#include <vector>

#include "PhysicsTestHelpers.h"
#include "platform/core/Log.h"

using namespace physics_test;

namespace {

constexpr uint64_t kBall = 1, kGround = 100, kPost = 200, kCoin = 300;

class StillColliders : public ::testing::Test {
protected:
    void SetUp() override { Log::SetEcho(false); }
};

bool SameBits(glm::vec3 a, glm::vec3 b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// A ball rolled across a tilted ground past a post and a coin. `repose`: every
// standalone collider is given its (unchanged) pose again before each step,
// which makes the world work everything out afresh, as it did before it kept
// anything; the paths must match bit for bit.
std::vector<glm::vec3> Roll(bool repose) {
    PhysicsWorld w;
    const glm::quat tilt = glm::angleAxis(0.3f, glm::normalize(glm::vec3(1, 0, 0.4f)));
    struct Placed {
        ColliderId id;
        glm::vec3 position;
        glm::quat rotation;
    };
    std::vector<Placed> still;
    auto place = [&](ColliderShape shape, glm::vec3 p, glm::quat r, uint64_t user, bool trigger) {
        ColliderDesc d;
        d.shape = shape;
        d.position = p;
        d.rotation = r;
        d.userId = user;
        d.isTrigger = trigger;
        still.push_back({w.CreateCollider(d), p, r});
    };
    place(ColliderShape::Box(glm::vec3(6, 0.5f, 6)), glm::vec3(0, -0.5f, 0), tilt, kGround, false);
    place(ColliderShape::Capsule(0.3f, 2.0f), glm::vec3(1.5f, 0.5f, 0.8f), tilt, kPost, false);
    place(ColliderShape::Sphere(0.4f), glm::vec3(-1.0f, 0.6f, 1.2f), glm::quat(1, 0, 0, 0), kCoin, true);
    BodySettings s = Floating();
    s.useGravity = true;
    const BodyId ball = MakeBall(w, glm::vec3(0.2f, 1.5f, 0.1f), 0.5f, kBall, s).body;
    std::vector<glm::vec3> path;
    for (int i = 0; i < 240; ++i) {
        if (repose)
            for (const Placed& p : still) w.SetColliderPose(p.id, p.position, p.rotation, glm::vec3(1), true);
        w.AddForce(ball, glm::vec3(std::sin(float(i) * 0.05f), 0, 1.5f), ForceMode::Force);
        w.Step(kStep);
        path.push_back(w.BodyPosition(ball));
        path.push_back(w.BodyVelocity(ball));
    }
    return path;
}

TEST_F(StillColliders, KeepingTheirStateChangesNothing) {
    const std::vector<glm::vec3> kept = Roll(false), afresh = Roll(true);
    ASSERT_EQ(kept.size(), afresh.size());
    for (size_t i = 0; i < kept.size(); ++i)
        ASSERT_TRUE(SameBits(kept[i], afresh[i])) << "value " << i << " differs";
    EXPECT_GT(glm::length(kept[kept.size() - 2] - kept[0]), 1.0f) << "the ball must have rolled";
}

// A collider still for a while, then moved: rays, contacts and the velocity
// it hands to what rests on it all follow the new pose at once.
struct MoveCase {
    const char* name;
    bool teleport;
    friend void PrintTo(const MoveCase& c, std::ostream* os) { *os << c.name; }
};

class MovedAfterRest : public StillColliders, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(MovedAfterRest, IsMetWhereItWent) {
    PhysicsWorld w;
    const ColliderId post = Standalone(w, ColliderShape::Box(glm::vec3(0.5f)), glm::vec3(0), kPost);
    for (int i = 0; i < 20; ++i) w.Step(kStep);
    ASSERT_TRUE(w.Raycast(glm::vec3(0, 5, 0), glm::vec3(0, -1, 0), 10.0f));

    w.SetColliderPose(post, glm::vec3(10, 0, 0), glm::quat(1, 0, 0, 0), glm::vec3(1), GetParam().teleport);
    const BodyId ball = MakeBall(w, glm::vec3(10, 0.99f, 0), 0.5f, kBall).body;
    w.Step(kStep);
    bool entered = false;
    for (const ContactEvent& e : w.Events()) entered |= e.type == ContactEventType::CollisionEnter;
    EXPECT_TRUE(entered) << "the ball put on the post where it went must touch it";
    EXPECT_FALSE(w.Raycast(glm::vec3(0, 5, 0), glm::vec3(0, -1, 0), 10.0f)) << "nothing left where it stood";
    const auto hit = w.Raycast(glm::vec3(10, 0, 5), glm::vec3(0, 0, -1), 10.0f);  // under the ball
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->userId, kPost);
    EXPECT_NEAR(hit->point.z, 0.5f, 0.05f);
    EXPECT_NEAR(w.BodyPosition(ball).y, 0.99f, 0.05f) << "the post holds the ball up";
}

// Standing still after a swept move, its velocity drops back to nothing:
// a ball pushed along by it is no longer pushed.
TEST_F(StillColliders, ASweptMoveThenRestStopsPushing) {
    PhysicsWorld w;
    const ColliderId pusher = Standalone(w, ColliderShape::Box(glm::vec3(0.5f)), glm::vec3(0), kPost);
    const BodyId ball = MakeBall(w, glm::vec3(1.01f, 0, 0), 0.5f, kBall).body;
    for (int i = 0; i < 20; ++i) w.Step(kStep);
    for (int i = 1; i <= 10; ++i) {
        w.SetColliderPose(pusher, glm::vec3(0.05f * float(i), 0, 0), glm::quat(1, 0, 0, 0), glm::vec3(1));
        w.Step(kStep);
    }
    const float pushedTo = w.BodyPosition(ball).x;
    EXPECT_GT(pushedTo, 1.4f) << "the swept box must push the ball";
    EXPECT_GT(w.BodyVelocity(ball).x, 1.0f);
    // The ball flies on with its own speed; the resting box gives it no more.
    w.SetBodyVelocity(ball, glm::vec3(0));
    for (int i = 0; i < 20; ++i) w.Step(kStep);
    EXPECT_NEAR(w.BodyPosition(ball).x, pushedTo, 0.02f);
}

const MoveCase kMoveCases[] = {{"Teleported", true}, {"Swept", false}};
INSTANTIATE_TEST_SUITE_P(Physics, MovedAfterRest, ::testing::ValuesIn(kMoveCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
