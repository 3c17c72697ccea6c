#include <gtest/gtest.h>

#include <cstring>

#include <glm/gtc/epsilon.hpp>

#include "CoreTestKit.h"

namespace {
void ExpectVec(const glm::vec3& a, const glm::vec3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}
}  // namespace

TEST(TransformTest, AxesOfTheLeftHandedWorld) {
    Scene s;
    Transform& t = s.CreateObject("t")->GetTransform();
    // A quarter turn about Y takes forward (+Z) to the right (+X).
    t.SetRotation(Transform::Euler({0, 90, 0}));
    ExpectVec(t.Forward(), {1, 0, 0});
    // A quarter turn about X pitches forward down.
    t.SetRotation(Transform::Euler({90, 0, 0}));
    ExpectVec(t.Forward(), {0, -1, 0});
    ExpectVec(t.Up(), {0, 0, 1});
}

TEST(TransformTest, WorldEulerTurnsComposeOnTheWorldSide) {
    Scene s;
    Transform& t = s.CreateObject("t")->GetTransform();
    t.SetRotation(Transform::Euler({0, 90, 0}));  // now facing +X
    // A world X turn does not follow the object's own axes: the forward
    // axis (+X in the world) lies on the turning axis and stays put.
    t.RotateWorld({30, 0, 0});
    ExpectVec(t.Forward(), {1, 0, 0});
    // (X, Y) together: X about world X first, then Y about world Y.
    Transform& u = s.CreateObject("u")->GetTransform();
    u.RotateWorld({90, 90, 0});
    // forward -> (0,-1,0) by X, then unchanged by Y (on the axis).
    ExpectVec(u.Forward(), {0, -1, 0});
    // up -> (0,0,1) by X, then (1,0,0) by Y.
    ExpectVec(u.Up(), {1, 0, 0});
}

TEST(TransformTest, EulerAnglesRoundTrip) {
    for (glm::vec3 e : {glm::vec3(10, 20, 30), glm::vec3(-45, 170, 5), glm::vec3(80, -30, -60)}) {
        const glm::quat q = Transform::Euler(e);
        const glm::quat back = Transform::Euler(Transform::EulerAngles(q));
        EXPECT_NEAR(std::abs(glm::dot(q, back)), 1.0f, 1e-5f);
    }
}

// Runs are replayed from their inputs, so a turn must come out the same to
// the bit as the textbook product of three axis-angle quaternions, the zero
// angles (and their signs) included.
TEST(TransformTest, EulerIsBitIdenticalToTheProductOfAxisAngles) {
    const float z = 0.0f, nz = -0.0f;
    for (glm::vec3 e : {glm::vec3(z, z, z), glm::vec3(nz, nz, nz), glm::vec3(z, 37.5f, z), glm::vec3(nz, -12.25f, z),
                        glm::vec3(0.4f, z, nz), glm::vec3(z, z, 90), glm::vec3(10, 20, 30), glm::vec3(-1e-30f, z, 1e-30f)}) {
        const glm::vec3 r = glm::radians(e);
        const glm::quat want = glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
                               glm::angleAxis(r.z, glm::vec3(0, 0, 1));
        const glm::quat got = Transform::Euler(e);
        EXPECT_EQ(std::memcmp(&got, &want, sizeof got), 0)
            << "(" << e.x << ", " << e.y << ", " << e.z << "): " << got.w << " " << got.x << " " << got.y << " "
            << got.z << " against " << want.w << " " << want.x << " " << want.y << " " << want.z;
    }
}

TEST(TransformTest, LookAtWithUpHint) {
    Scene s;
    Transform& t = s.CreateObject("cam")->GetTransform();
    t.SetPosition({0, 10, 0});
    t.LookAt({0, 0, 0}, {0, 0, 1});  // looking down with +Z as screen-up
    ExpectVec(t.Forward(), {0, -1, 0});
    ExpectVec(t.Up(), {0, 0, 1});
    // An up hint along the view direction still gives a valid rotation.
    t.LookAt({0, 20, 0}, {0, 1, 0});
    ExpectVec(t.Forward(), {0, 1, 0});
    EXPECT_NEAR(glm::length(t.Up()), 1.0f, 1e-4f);
}

TEST(TransformTest, SetParentKeepsWorldPose) {
    Scene s;
    Transform& holder = s.CreateObject("holder")->GetTransform();
    holder.SetPosition({5, 0, 0});
    holder.SetRotation(Transform::Euler({0, 90, 0}));
    holder.SetLocalScale({2, 2, 2});
    Transform& child = s.CreateObject("child")->GetTransform();
    child.SetPosition({5, 1, 1});
    child.SetRotation(Transform::Euler({0, 0, 45}));
    const glm::quat before = child.Rotation();
    child.SetParent(&holder);
    ExpectVec(child.Position(), {5, 1, 1});
    EXPECT_NEAR(std::abs(glm::dot(child.Rotation(), before)), 1.0f, 1e-5f);
    EXPECT_EQ(holder.Child(0), &child);
    EXPECT_EQ(holder.FindChild("child"), &child);
    // Turning the holder carries the child along.
    holder.RotateWorld({0, 90, 0});
    ExpectVec(child.Position(), {5 + 1, 1, 0});
    child.SetParent(nullptr);
    ExpectVec(child.Position(), {6, 1, 0});
}

TEST(TransformTest, DirectionTransformIgnoresScale) {
    Scene s;
    Transform& t = s.CreateObject("t")->GetTransform();
    t.SetLocalScale({3, 3, 3});
    t.SetRotation(Transform::Euler({0, 90, 0}));
    ExpectVec(t.TransformDirection({0, 0, 2}), {2, 0, 0});
}

TEST(TransformTest, WorldPoseAgreesWithTheMatrixForUniformScales) {
    Scene s;
    Transform& planet = s.CreateObject("planet")->GetTransform();
    planet.SetPosition({1, 2, 3});
    planet.SetRotation(Transform::Euler({10, 20, 30}));
    planet.SetLocalScale({2, 2, 2});
    Transform& rock = s.CreateObject("rock", &planet)->GetTransform();
    rock.SetLocalPosition({0, 3, 1});
    rock.SetLocalRotation(Transform::Euler({0, 45, 0}));
    rock.SetLocalScale({0.5f, 0.5f, 0.5f});
    glm::vec3 p, sc;
    glm::quat r;
    rock.WorldPose(p, r, sc);
    ExpectVec(p, rock.Position());
    EXPECT_NEAR(std::abs(glm::dot(r, rock.Rotation())), 1.0f, 1e-5f);
    ExpectVec(sc, rock.LossyScale());
}
