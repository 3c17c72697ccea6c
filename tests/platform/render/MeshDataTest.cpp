// The procedural builders: every primitive must be a valid, closed-looking,
// outward-facing mesh, since the renderer culls back faces.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/MeshData.h"

namespace {

// Runs the procedural mesh builders, Merge and Validate, and checks the geometry that comes out. A
// table pairs builder calls with expected bounds, and one loop puts every row through the same
// tests of streams, normals, uvs and winding. OutwardHint gives that loop a direction that does
// not depend on the mesh's stored normals. The remaining tests cover counts, clamping, merging
// under a transform and rejection of damaged meshes. Where vertices are looked up through indices,
// Validate is asserted first, because the lookups themselves are unchecked.
struct BuilderCase {
    std::string name;
    std::function<MeshData()> build;
    glm::vec3 min, max;  // expected bounds
};

// Box takes full extents, so {1, 2, 3} reaches 0.5, 1 and 1.5. The capsule's 3 is its whole
// height, caps included, and the torus reaches 1 + 0.25 sideways. Round shapes use segment counts
// divisible by 4 so that vertices land on both the x and z axes; a disc of 18 segments starting on
// x would reach only 1.97 in z.
std::vector<BuilderCase> Cases() {
    return {
        {"sphere", [] { return MeshData::Sphere(2.0f, 24, 12); }, glm::vec3(-2), glm::vec3(2)},
        {"box", [] { return MeshData::Box({1, 2, 3}); }, {-0.5f, -1, -1.5f}, {0.5f, 1, 1.5f}},
        {"cylinder", [] { return MeshData::Cylinder(0.5f, 2.0f, 16); }, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
        {"cone", [] { return MeshData::Cone(1.0f, 3.0f, 16); }, {-1, -1.5f, -1}, {1, 1.5f, 1}},
        {"torus", [] { return MeshData::Torus(1.0f, 0.25f, 32, 16); }, {-1.25f, -0.25f, -1.25f}, {1.25f, 0.25f, 1.25f}},
        {"capsule", [] { return MeshData::Capsule(0.5f, 3.0f, 16, 6); }, {-0.5f, -1.5f, -0.5f}, {0.5f, 1.5f, 0.5f}},
        {"disc", [] { return MeshData::Disc(2.0f, 20); }, {-2, 0, -2}, {2, 0, 2}},
        {"plane", [] { return MeshData::Plane({4, 2}, 3); }, {-2, 0, -1}, {2, 0, 1}},
    };
}

// For a convex-ish primitive, the outward direction at a triangle is roughly its
// centroid minus the shape's centre; the torus has its own "centre" on the ring.
glm::vec3 OutwardHint(const std::string& name, glm::vec3 centroid) {
    // A flat shape's centroids lie in its own plane, so their dot product with the normal would be
    // 0 and count as inward.
    if (name == "disc" || name == "plane") return {0, 1, 0};
    if (name == "torus") {
        // The factor 1.0f is the ring radius of the torus in Cases and must change with it. A
        // centroid at (0.8, 0.1, 0) gives (-0.2, 0.1, 0): towards the axis, yet out of the tube.
        glm::vec3 ring = glm::normalize(glm::vec3(centroid.x, 0, centroid.z)) * 1.0f;
        return centroid - ring;
    }
    return centroid;
}

}  // namespace

TEST(MeshDataBuilders, StreamsBoundsNormalsUvAndWinding) {
    for (const BuilderCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        MeshData m = c.build();
        std::string err;
        ASSERT_TRUE(m.Validate(&err)) << err;
        ASSERT_FALSE(m.Empty());
        EXPECT_TRUE(m.colors.empty());
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(m.bounds.min[k], c.min[k], 1e-4f) << "axis " << k;
            EXPECT_NEAR(m.bounds.max[k], c.max[k], 1e-4f) << "axis " << k;
        }
        for (size_t i = 0; i < m.VertexCount(); ++i) {
            // ASSERT stops at the first bad vertex instead of reporting hundreds.
            ASSERT_NEAR(glm::length(m.normals[i]), 1.0f, 1e-4f) << "vertex " << i;
            ASSERT_GE(m.uv0[i].x, -1e-6f);
            ASSERT_LE(m.uv0[i].x, 1.0f + 1e-6f);
            ASSERT_GE(m.uv0[i].y, -1e-6f);
            ASSERT_LE(m.uv0[i].y, 1.0f + 1e-6f);
        }
        int inward = 0, degenerate = 0;
        for (size_t t = 0; t < m.indices.size(); t += 3) {
            glm::vec3 a = m.positions[m.indices[t]], b = m.positions[m.indices[t + 1]], d = m.positions[m.indices[t + 2]];
            glm::vec3 n = glm::cross(b - a, d - a);
            // A collapsed triangle has no direction; without this branch its zero dot product
            // would count as inward.
            if (glm::length(n) < 1e-9f) {
                ++degenerate;  // poles of lattices collapse to a point; harmless
                continue;
            }
            glm::vec3 avgNormal = m.normals[m.indices[t]] + m.normals[m.indices[t + 1]] + m.normals[m.indices[t + 2]];
            // Both tests are needed: if normals and winding were reversed together they would
            // still agree with each other, and only the hint would show it. Just the signs matter,
            // so nothing is normalised.
            if (glm::dot(n, avgNormal) <= 0.0f || glm::dot(n, OutwardHint(c.name, (a + b + d) / 3.0f)) <= 0.0f) ++inward;
        }
        EXPECT_EQ(inward, 0) << "triangles facing inward";
        // The sphere may lose one triangle per segment at each pole, up to 48 of its 576, well
        // under the limit of 144.
        EXPECT_LT(degenerate, static_cast<int>(m.TriangleCount()) / 4);
    }
}

TEST(MeshDataBuilders, CountsFollowSegments) {
    MeshData s = MeshData::Sphere(1.0f, 10, 5);
    // Each direction has one vertex more than it has segments, giving 11 * 6 = 66. The box has 24
    // because each of its six faces keeps four corners of its own.
    EXPECT_EQ(s.VertexCount(), size_t(11 * 6));
    EXPECT_EQ(s.TriangleCount(), size_t(10 * 5 * 2));
    EXPECT_EQ(MeshData::Box().VertexCount(), 24u);
    EXPECT_EQ(MeshData::Box().TriangleCount(), 12u);
    EXPECT_EQ(MeshData::Plane({1, 1}, 4).TriangleCount(), 32u);
    EXPECT_EQ(MeshData::Disc(1.0f, 7).TriangleCount(), 7u);
}

TEST(MeshDataBuilders, HostileSegmentCountsAreClamped) {
    MeshData tiny = MeshData::Sphere(1.0f, -5, 0);
    EXPECT_TRUE(tiny.Validate());
    EXPECT_GE(tiny.TriangleCount(), 6u);
    MeshData huge = MeshData::Torus(1.0f, 0.1f, 1 << 30, 1 << 30);
    EXPECT_TRUE(huge.Validate());
    // 512 segments each way, plus the extra vertex, is the most allowed; the requested 1 << 30
    // squared could not be allocated.
    EXPECT_LE(huge.VertexCount(), size_t(513 * 513));
}

TEST(MeshDataMerge, TransformsPositionsNormalsAndKeepsIndicesValid) {
    MeshData model = MeshData::Box();
    MeshData cone = MeshData::Cone(0.5f, 1.0f, 8);
    glm::mat4 t = glm::translate(glm::mat4(1.0f), {0, 2, 0}) * glm::scale(glm::mat4(1.0f), {1, 3, 1});
    model.Merge(cone, t);
    ASSERT_TRUE(model.Validate());
    EXPECT_EQ(model.VertexCount(), MeshData::Box().VertexCount() + cone.VertexCount());
    // The cone spans -0.5 to 0.5, stretches to -1.5 to 1.5, then moves to 0.5 to 3.5. The lower
    // bound checked next therefore comes from the box.
    EXPECT_NEAR(model.bounds.max.y, 2.0f + 1.5f, 1e-4f);
    EXPECT_NEAR(model.bounds.min.y, -0.5f, 1e-4f);
    // The cone's base normal still points straight down after the stretch.
    const size_t base = MeshData::Box().VertexCount();
    bool sawDown = false;
    // Starts past the box's vertices, since its own bottom face would satisfy the search.
    for (size_t i = base; i < model.VertexCount(); ++i) {
        EXPECT_NEAR(glm::length(model.normals[i]), 1.0f, 1e-4f);
        if (model.normals[i].y < -0.999f) sawDown = true;
    }
    EXPECT_TRUE(sawDown);
}

TEST(MeshDataMerge, MirroringKeepsOutwardWindingAndColoursFillWhite) {
    MeshData box = MeshData::Box();
    box.Paint({1, 0, 0, 1});
    MeshData out;
    out.Merge(MeshData::Sphere(1.0f, 8, 4));  // no colours yet
    out.Merge(box, glm::scale(glm::mat4(1.0f), {-1, 1, 1}));
    ASSERT_TRUE(out.Validate());
    ASSERT_EQ(out.colors.size(), out.VertexCount());
    EXPECT_EQ(out.colors.front(), glm::vec4(1.0f));
    EXPECT_EQ(out.colors.back(), glm::vec4(1, 0, 0, 1));
    // Counts the sphere's indices to skip its triangles, so the arguments must match the sphere
    // merged above.
    const size_t first = MeshData::Sphere(1.0f, 8, 4).indices.size();
    for (size_t t = first; t < out.indices.size(); t += 3) {
        glm::vec3 a = out.positions[out.indices[t]], b = out.positions[out.indices[t + 1]], c = out.positions[out.indices[t + 2]];
        EXPECT_GT(glm::dot(glm::cross(b - a, c - a), out.normals[out.indices[t]]), 0.0f);
    }
}

TEST(MeshDataValidate, CatchesBrokenStreams) {
    MeshData m = MeshData::Box();
    // Index 0 is valid in itself; 37 indices just do not divide into triangles.
    m.indices.push_back(0);
    EXPECT_FALSE(m.Validate());
    m = MeshData::Box();
    m.indices[5] = 9999;
    std::string err;
    EXPECT_FALSE(m.Validate(&err));
    EXPECT_NE(err.find("9999"), std::string::npos);
    m = MeshData::Box();
    m.normals.pop_back();
    EXPECT_FALSE(m.Validate());
}
