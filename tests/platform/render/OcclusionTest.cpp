// What a solid ball hides from an eye, and the spheres the renderer tests
// with: a prop is left out only when no part of it can show past the ball.
#include <gtest/gtest.h>

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/MeshData.h"
#include "platform/render/Occlusion.h"

namespace {

TEST(Occlusion, OnlyWhatLiesWhollyBehindTheBallIsHidden) {
    // The eye at the origin, a ball of radius 3 ten ahead: its tangent points
    // are sqrt(91) = 9.54 away and its edge 17.46 degrees off the axis.
    const glm::vec3 eye(0.0f);
    const BoundingSphere ball{{0, 0, 10}, 3};
    auto at = [](float distance, float degreesOff) {
        const float a = glm::radians(degreesOff);
        return glm::vec3(0, std::sin(a), std::cos(a)) * distance;
    };
    struct Case {
        const char* what;
        glm::vec3 eye;
        BoundingSphere ball, object;
        bool hidden;
    };
    const Case cases[] = {
        {"in front of the ball", eye, ball, {{0, 0, 5}, 0.5f}, false},
        {"on the near surface", eye, ball, {{0, 0, 7.2f}, 0.1f}, false},
        {"beside the silhouette", eye, ball, {{4, 0, 10}, 0.5f}, false},
        {"just past the horizon, its top showing", eye, ball, {at(14, 15), 1}, false},
        {"just past the horizon, wholly inside the edge", eye, ball, {at(14, 12), 1}, true},
        {"straight behind", eye, ball, {{0, 0, 15}, 1}, true},
        {"behind, off the axis", eye, ball, {at(14, 10), 0.5f}, true},
        {"on the far surface", eye, ball, {{0, 0, 13.2f}, 0.1f}, true},
        {"bigger than the ball, sticking out", eye, ball, {{0, 0, 20}, 8}, false},
        {"bigger than the ball, far enough to hide", eye, ball, {{0, 0, 40}, 4}, true},
        {"the ball itself", eye, ball, ball, false},
        {"eye inside the ball", {0, 0, 8}, ball, {{0, 0, 15}, 1}, false},
        {"eye on the ball's surface", {0, 0, 7}, ball, {{0, 0, 15}, 1}, false},
        {"eye just off the surface, something far behind", {0, 0, 6.9f}, ball, {{0, 0, 20}, 1}, true},
        {"eye just off the surface, something beside it", {0, 0, 6.9f}, ball, {{1.5f, 0, 6.9f}, 0.2f}, false},
        {"eye inside the object", eye, ball, {{0, 0, 1}, 2}, false},
        {"a ball of no size hides nothing", eye, {{0, 0, 10}, 0}, {{0, 0, 15}, 0.1f}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(HiddenBehind(c.eye, c.ball, c.object), c.hidden) << c.what;
}

TEST(Occlusion, ClearRadiusIsTheNearestTriangle) {
    MeshData offCentre = MeshData::Box(glm::vec3(2.0f));
    for (glm::vec3& p : offCentre.positions) p.x += 3;  // faces at x = 2 and 4
    struct Case {
        const char* what;
        MeshData mesh;
        float low, high;
    };
    const Case cases[] = {
        {"a box: its faces' middles", MeshData::Box(glm::vec3(2.0f)), 0.9999f, 1.0001f},
        // Four segments and two rings make an octahedron: faces 1/sqrt(3) out.
        {"a coarse sphere: its faces, not its vertices", MeshData::Sphere(1, 4, 2), 0.5773f, 0.5774f},
        {"the props' sphere: a little inside its vertices", MeshData::Sphere(0.5f, 24, 12), 0.49f, 0.4999f},
        {"a box off the origin: its nearest face", offCentre, 1.9999f, 2.0001f},
        {"nothing", MeshData(), 0, 0},
    };
    for (const Case& c : cases) {
        const float r = ClearRadius(c.mesh);
        EXPECT_GE(r, c.low) << c.what;
        EXPECT_LE(r, c.high) << c.what;
    }
}

TEST(Occlusion, SpheresFollowTheModelMatrix) {
    const glm::mat4 turned = glm::rotate(glm::mat4(1.0f), 0.7f, glm::normalize(glm::vec3(1, 2, 3)));
    const glm::mat4 model = glm::scale(glm::translate(glm::mat4(1.0f), {5, 0, 0}) * turned, {1, 2, 3});
    // The box [-1, 1]^3 stretched to 2 x 4 x 6 and turned: its corners are
    // sqrt(1 + 4 + 9) from its centre, wherever it turns.
    const BoundingSphere s = SphereAround(glm::vec3(-1.0f), glm::vec3(1.0f), model);
    EXPECT_NEAR(s.radius, std::sqrt(14.0f), 1e-4f);
    EXPECT_NEAR(glm::length(s.centre - glm::vec3(5, 0, 0)), 0.0f, 1e-5f);
    const BoundingSphere moved = SphereAround(glm::vec3(0.0f), glm::vec3(2.0f), glm::mat4(1.0f));
    EXPECT_EQ(moved.centre, glm::vec3(1.0f));

    // A unit ball stretched by the model comes no closer to its centre than this.
    struct Case {
        const char* what;
        glm::mat4 model;
        float least;
    };
    glm::mat4 sheared(1.0f);
    sheared[1][0] = 0.5f;  // y leans into x
    const Case cases[] = {
        {"turned and scaled along its axes", model, 1},
        {"a planet's ground, scaled 12", glm::scale(turned, glm::vec3(12.0f)), 12},
        {"flattened to nothing", glm::scale(glm::mat4(1.0f), {1, 0, 1}), 0},
    };
    for (const Case& c : cases) EXPECT_NEAR(LeastStretch(c.model), c.least, 1e-4f) << c.what;
    // A shear squeezes some direction below every column's length: the bound
    // stays under the true least stretch, sqrt(1.0625) - 0.25.
    EXPECT_LE(LeastStretch(sheared), std::sqrt(1.0625f) - 0.25f);
    EXPECT_GT(LeastStretch(sheared), 0.0f);
}

}  // namespace
