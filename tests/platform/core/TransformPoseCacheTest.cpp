// World poses are cached: every way a transform or an ancestor can move
// must reach its descendants, and the pose version must say so.
#include <gtest/gtest.h>

#include <functional>

#include "CoreTestKit.h"

namespace {

// Members initialise in declaration order, so the scene exists before its objects and each parent
// before the child that takes its address; reordering the lines breaks that. The leaf starts at
// world (0, 2, 0) + (1, 0, 0) = (1, 2, 0), and other stands outside the chain.
struct Chain {
    Scene s;
    Transform& root = s.CreateObject("root")->GetTransform();
    Transform& mid = s.CreateObject("mid", &root)->GetTransform();
    Transform& leaf = s.CreateObject("leaf", &mid)->GetTransform();
    Transform& other = s.CreateObject("other")->GetTransform();
    Chain() {
        mid.SetLocalPosition({0, 2, 0});
        leaf.SetLocalPosition({1, 0, 0});
        other.SetLocalPosition({5, 0, 0});
    }
};

// The pose an uncached walk up the parents gives.
void Walk(const Transform& t, glm::vec3& p, glm::quat& r, glm::vec3& s) {
    if (!t.Parent()) {
        p = t.LocalPosition();
        r = t.LocalRotation();
        s = t.LocalScale();
        return;
    }
    Walk(*t.Parent(), p, r, s);
    // The position goes first because it needs the parent's rotation and scale, which the next two
    // lines overwrite. With mid scaled by 2, the leaf lands at (0, 2, 0) + 2 * (1, 0, 0) = (2, 2,
    // 0).
    p = p + r * (s * t.LocalPosition());
    r = r * t.LocalRotation();
    s = s * t.LocalScale();
}

struct MoveCase {
    // Becomes the suffix of the test name, so it must be unique in the list and hold only letters,
    // digits and underscores.
    const char* name;
    std::function<void(Chain&)> move;
    friend void PrintTo(const MoveCase& c, std::ostream* os) { *os << c.name; }
};

class PoseCache : public ::testing::TestWithParam<MoveCase> {};

}  // namespace

TEST_P(PoseCache, ALeafFollowsEveryMoveAboveIt) {
    Chain c;
    glm::vec3 p, s;
    glm::quat r;
    c.leaf.WorldPose(p, r, s);  // fill the cache
    const uint64_t before = c.leaf.PoseVersion();
    GetParam().move(c);
    glm::vec3 wp, ws;
    glm::quat wr;
    Walk(c.leaf, wp, wr, ws);
    c.leaf.WorldPose(p, r, s);
    // Compared with no tolerance, so the cached pose has to round just as Walk does.
    EXPECT_EQ(p, wp);
    EXPECT_EQ(r, wr);
    EXPECT_EQ(s, ws);
    EXPECT_EQ(c.leaf.Rotation(), wr);
    EXPECT_EQ(c.leaf.LossyScale(), ws);
    // Must differ even for the case that reparents the leaf with its world pose kept.
    EXPECT_NE(c.leaf.PoseVersion(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Transform, PoseCache,
    ::testing::Values(
        MoveCase{"root_position", [](Chain& c) { c.root.SetLocalPosition({0, 0, 3}); }},
        MoveCase{"root_world_turn", [](Chain& c) { c.root.RotateWorld({10, 0, 0}); }},
        MoveCase{"mid_scale", [](Chain& c) { c.mid.SetLocalScale(glm::vec3(2)); }},
        MoveCase{"mid_world_position", [](Chain& c) { c.mid.SetPosition({1, 1, 1}); }},
        MoveCase{"mid_look_at", [](Chain& c) { c.mid.LookAt({3, 0, 3}); }},
        MoveCase{"leaf_itself", [](Chain& c) { c.leaf.SetLocalRotation(Transform::Euler({0, 45, 0})); }},
        MoveCase{"two_moves_unread_between", [](Chain& c) {
                     // The leaf is not read between these turns, so its next read has to take in
                     // both.
                     c.root.RotateWorld({0, 30, 0});
                     c.mid.RotateWorld({0, 0, 20});
                 }},
        MoveCase{"root_turn_read_from_mid_first", [](Chain& c) {
                     c.root.RotateWorld({0, 0, 30});
                     (void)c.mid.Rotation();  // the parent is fresh again; the leaf still is not
                 }},
        MoveCase{"mid_under_a_new_parent", [](Chain& c) { c.mid.SetParent(&c.other, false); }},
        MoveCase{"leaf_keeps_world_pose_under_a_new_parent", [](Chain& c) {
                     // Turning the new parent first means the leaf needs a new local rotation, not
                     // just a new position, to stay put in the world.
                     c.other.RotateWorld({0, 90, 0});
                     c.leaf.SetParent(&c.other, true);
                 }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PoseCacheVersion, StaysWhileNothingMovesAndIgnoresMovesElsewhere) {
    Chain c;
    glm::vec3 p, s;
    glm::quat r;
    c.leaf.WorldPose(p, r, s);
    const uint64_t v = c.leaf.PoseVersion();
    c.leaf.WorldPose(p, r, s);
    c.other.RotateWorld({0, 0, 45});
    EXPECT_EQ(c.leaf.PoseVersion(), v);
    // A move after a read counts again, even one that was stale before.
    c.root.SetLocalPosition({1, 0, 0});
    c.root.SetLocalPosition({2, 0, 0});
    const uint64_t moved = c.leaf.PoseVersion();
    EXPECT_NE(moved, v);
    c.leaf.WorldPose(p, r, s);
    // Root (2, 0, 0) + mid (0, 2, 0) + leaf (1, 0, 0), so the later of the two unread moves
    // counts.
    EXPECT_EQ(p, glm::vec3(3, 2, 0));
    c.root.SetLocalPosition({4, 0, 0});
    EXPECT_NE(c.leaf.PoseVersion(), moved);
}
