/*
 * Builds primitive shapes as parallel position, normal and uv streams plus triangle indices, and
 * merges, paints and checks such meshes. Builders push vertices and then index them: grids go
 * through Lattice, flat ends through Cap, and RecomputeBounds comes last. Seams and hard edges get
 * duplicate vertices, because one index selects position, normal and uv together. Code that edits
 * positions directly must call RecomputeBounds itself, as Validate does not look at the bounds.
 */
#include "platform/render/MeshData.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

namespace {

constexpr float kTau = glm::two_pi<float>();

// With lo = 3, a count of 0 gives 3 and 1000 gives 512. The lower limit also keeps the builders
// from dividing by zero.
int Clamp(int n, int lo) { return std::clamp(n, lo, 512); }

void Push(MeshData& m, glm::vec3 p, glm::vec3 n, glm::vec2 uv) {
    m.positions.push_back(p);
    m.normals.push_back(n);
    m.uv0.push_back(uv);
}

// Quad a b c d going around so that the normal points out: a-b-c, a-c-d.
void Quad(MeshData& m, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    m.indices.insert(m.indices.end(), {a, b, c, a, c, d});
}

// A ring-by-ring lattice (the sphere, the torus, the capsule): rows of cols+1
// vertices, the seam duplicated so uv wraps cleanly.
void Lattice(MeshData& m, uint32_t base, int rows, int cols, bool flip) {
    // Unflipped, the front of a cell faces along cross(row step, column step). On a sphere at +X,
    // rows step up and columns step towards +Z, and cross(+Y, +Z) = +X is outward.
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            // With cols = 3 a row holds 4 vertices, so cell r = 1, c = 0 has corners 4 and 5 and,
            // one row on, 8 and 9.
            uint32_t i0 = base + r * (cols + 1) + c, i1 = i0 + 1;
            uint32_t i2 = i0 + (cols + 1), i3 = i2 + 1;
            if (flip)
                Quad(m, i0, i1, i3, i2);
            else
                Quad(m, i0, i2, i3, i1);
        }
    }
}

// Cap disc at height y facing up (+1) or down (-1).
void Cap(MeshData& m, float radius, float y, int segments, float facing) {
    // Taken before pushing, so a cap can be appended to a mesh that already has vertices.
    uint32_t centre = static_cast<uint32_t>(m.positions.size());
    glm::vec3 n(0.0f, facing, 0.0f);
    Push(m, {0.0f, y, 0.0f}, n, {0.5f, 0.5f});
    // The rim has segments + 1 points, the last on top of the first, so b = a + 1 below needs no
    // wrap.
    for (int i = 0; i <= segments; ++i) {
        float a = kTau * i / segments;
        float x = std::cos(a), z = std::sin(a);
        Push(m, {x * radius, y, z * radius}, n, {0.5f + 0.5f * x, 0.5f + 0.5f * z});
    }
    for (int i = 0; i < segments; ++i) {
        uint32_t a = centre + 1 + i, b = a + 1;
        // Angle grows from +X towards +Z: seen from above (+Y) in our left-handed
        // world that is clockwise, which is outward for an upward cap.
        if (facing > 0)
            m.indices.insert(m.indices.end(), {centre, b, a});
        else
            m.indices.insert(m.indices.end(), {centre, a, b});
    }
}

}  // namespace

MeshData MeshData::Sphere(float radius, int segments, int rings) {
    segments = Clamp(segments, 3);
    rings = Clamp(rings, 2);
    MeshData m;
    for (int r = 0; r <= rings; ++r) {
        float v = static_cast<float>(r) / rings;           // 0 bottom .. 1 top
        float phi = glm::pi<float>() * (v - 0.5f);         // -pi/2 .. pi/2
        // Exact poles: cos(pi/2) in float is not 0, and slivers there would shade oddly.
        float ring = (r == 0 || r == rings) ? 0.0f : std::cos(phi);
        float up = r == 0 ? -1.0f : r == rings ? 1.0f : std::sin(phi);
        // Each pole is a whole row of vertices on one point, differing only in u, so one triangle
        // of each quad touching it has no area.
        for (int s = 0; s <= segments; ++s) {
            float u = static_cast<float>(s) / segments;
            float theta = kTau * u;
            glm::vec3 n(ring * std::cos(theta), up, ring * std::sin(theta));
            Push(m, n * radius, n, {u, v});
        }
    }
    Lattice(m, 0, rings, segments, false);
    m.RecomputeBounds();
    return m;
}

MeshData MeshData::Box(glm::vec3 size) {
    MeshData m;
    glm::vec3 h = size * 0.5f;
    // For each face: normal, and two tangent axes u, v with cross(u, v) = normal.
    struct Face { glm::vec3 n, u, v; };
    const Face faces[6] = {
        {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
    };
    for (const Face& f : faces) {
        uint32_t b = static_cast<uint32_t>(m.positions.size());
        // For size (2, 4, 6), h is (1, 2, 3). The +X face gets c = (1, 0, 0), du = (0, 0, -3) and
        // dv = (0, 2, 0), so its first corner is (1, -2, 3).
        glm::vec3 c = f.n * h, du = f.u * h, dv = f.v * h;
        // cross(u, v) = n, so going -u-v, +u-v, +u+v keeps cross(b-a, c-a) outward.
        Push(m, c - du - dv, f.n, {0, 0});
        Push(m, c + du - dv, f.n, {1, 0});
        Push(m, c + du + dv, f.n, {1, 1});
        Push(m, c - du + dv, f.n, {0, 1});
        Quad(m, b, b + 1, b + 2, b + 3);
    }
    m.RecomputeBounds();
    return m;
}

MeshData MeshData::Cylinder(float radius, float height, int segments) {
    segments = Clamp(segments, 3);
    MeshData m;
    float y0 = -height * 0.5f, y1 = height * 0.5f;
    for (int row = 0; row <= 1; ++row) {
        for (int s = 0; s <= segments; ++s) {
            float u = static_cast<float>(s) / segments, a = kTau * u;
            glm::vec3 n(std::cos(a), 0.0f, std::sin(a));
            Push(m, {n.x * radius, row ? y1 : y0, n.z * radius}, n, {u, static_cast<float>(row)});
        }
    }
    // The side was pushed first, hence base 0. The caps add their own rims because their normals
    // point along Y: 32 segments give 66 side and 68 cap vertices.
    Lattice(m, 0, 1, segments, false);
    Cap(m, radius, y1, segments, 1.0f);
    Cap(m, radius, y0, segments, -1.0f);
    m.RecomputeBounds();
    return m;
}

MeshData MeshData::Cone(float radius, float height, int segments) {
    segments = Clamp(segments, 3);
    MeshData m;
    float y0 = -height * 0.5f, y1 = height * 0.5f;
    float len = std::sqrt(radius * radius + height * height);
    // The side normal is perpendicular to the slant: radius 3 and height 4 give len 5, nr 0.8 and
    // ny 0.6, and (0.8, 0.6) dotted with the slope (-3, 4) is 0. A cone of no size gets a
    // horizontal normal instead of a division by zero.
    float ny = len > 0 ? radius / len : 0.0f, nr = len > 0 ? height / len : 1.0f;
    // The tip is split per segment so every slice gets its own smooth normal.
    for (int row = 0; row <= 1; ++row) {
        for (int s = 0; s <= segments; ++s) {
            float u = static_cast<float>(s) / segments;
            // A tip vertex takes the angle halfway through its slice: with 4 segments, tip 0 is at
            // 45 degrees, between base points at 0 and 90.
            float a = kTau * (row ? (s + 0.5f) / segments : u);
            glm::vec3 n(std::cos(a) * nr, ny, std::sin(a) * nr);
            glm::vec3 p = row ? glm::vec3(0.0f, y1, 0.0f) : glm::vec3(std::cos(a) * radius, y0, std::sin(a) * radius);
            Push(m, p, glm::normalize(n), {u, static_cast<float>(row)});
        }
    }
    uint32_t top = static_cast<uint32_t>(segments + 1);
    for (int s = 0; s < segments; ++s) m.indices.insert(m.indices.end(), {uint32_t(s), top + s, uint32_t(s + 1)});
    Cap(m, radius, y0, segments, -1.0f);
    m.RecomputeBounds();
    return m;
}

MeshData MeshData::Torus(float majorRadius, float minorRadius, int majorSegments, int minorSegments) {
    majorSegments = Clamp(majorSegments, 3);
    minorSegments = Clamp(minorSegments, 3);
    MeshData m;
    for (int i = 0; i <= minorSegments; ++i) {
        float v = static_cast<float>(i) / minorSegments, b = kTau * v;
        for (int j = 0; j <= majorSegments; ++j) {
            float u = static_cast<float>(j) / majorSegments, a = kTau * u;
            glm::vec3 dir(std::cos(a), 0.0f, std::sin(a));
            // At b = 0 the normal points at the hole, and v then runs along the underside, the
            // outer side and the top. This order makes the unflipped lattice face outward. With
            // radii 0.5 and 0.15, b = 0 lies 0.35 from the axis and half a turn lies 0.65.
            glm::vec3 n = dir * -std::cos(b) + glm::vec3(0.0f, -std::sin(b), 0.0f);
            glm::vec3 p = dir * majorRadius + n * minorRadius;
            Push(m, p, n, {u, v});
        }
    }
    Lattice(m, 0, minorSegments, majorSegments, false);
    m.RecomputeBounds();
    return m;
}

MeshData MeshData::Capsule(float radius, float height, int segments, int rings) {
    segments = Clamp(segments, 3);
    rings = Clamp(rings, 1);
    // Keeps half from going negative, which would push the hemispheres through each other; at
    // exactly 2 * radius the shape is a sphere.
    height = std::max(height, 2.0f * radius);
    float half = height * 0.5f - radius;  // centre of each hemisphere
    MeshData m;
    // Rows: bottom hemisphere (rings rows up to the equator), then the top one;
    // the straight middle is the quad strip between the two equators.
    int rows = 2 * rings + 1;
    for (int r = 0; r <= rows; ++r) {
        bool top = r > rings;
        // The equator is emitted twice: with rings = 8, rows 8 and 9 both have k = 8 and phi = 0,
        // but sit at -half and +half.
        int k = top ? r - 1 : r;  // 0..2*rings latitude steps
        float phi = glm::pi<float>() * (static_cast<float>(k) / (2 * rings) - 0.5f);
        float cy = top ? half : -half;
        float y = cy + std::sin(phi) * radius;
        // v follows height, not arc length: height 2 and radius 0.5 put the equators at 0.25 and
        // 0.75.
        float v = (y + height * 0.5f) / height;
        float ring = (r == 0 || r == rows) ? 0.0f : std::cos(phi);
        float up = r == 0 ? -1.0f : r == rows ? 1.0f : std::sin(phi);
        if (r == 0 || r == rows) y = cy + up * radius;
        for (int s = 0; s <= segments; ++s) {
            float u = static_cast<float>(s) / segments, a = kTau * u;
            glm::vec3 n(ring * std::cos(a), up, ring * std::sin(a));
            Push(m, glm::vec3(n.x * radius, y, n.z * radius), n, {u, v});
        }
    }
    Lattice(m, 0, rows, segments, false);
    m.RecomputeBounds();
    return m;
}

MeshData MeshData::Disc(float radius, int segments) {
    segments = Clamp(segments, 3);
    MeshData m;
    Cap(m, radius, 0.0f, segments, 1.0f);
    m.RecomputeBounds();
    return m;
}

MeshData MeshData::Plane(glm::vec2 size, int subdivisions) {
    subdivisions = std::clamp(subdivisions, 1, 512);
    MeshData m;
    for (int z = 0; z <= subdivisions; ++z) {
        for (int x = 0; x <= subdivisions; ++x) {
            float u = static_cast<float>(x) / subdivisions, v = static_cast<float>(z) / subdivisions;
            // Rows step along +Z and columns along +X, and cross(+Z, +X) is +Y, so the unflipped
            // lattice faces up.
            Push(m, {(u - 0.5f) * size.x, 0.0f, (v - 0.5f) * size.y}, {0, 1, 0}, {u, v});
        }
    }
    Lattice(m, 0, subdivisions, subdivisions, false);
    m.RecomputeBounds();
    return m;
}

void MeshData::Merge(const MeshData& other, const glm::mat4& transform) {
    // Read before positions grows: with 4 vertices already here, index 0 of other becomes 4.
    const uint32_t base = static_cast<uint32_t>(positions.size());
    const bool wantColors = !colors.empty() || !other.colors.empty();
    // Existing vertices must be filled in first, or the appended colours would land in their
    // places.
    if (wantColors && colors.size() < positions.size()) colors.resize(positions.size(), glm::vec4(1.0f));
    // Under scale (2, 1, 1) a normal along (1, 1, 0) becomes (0.5, 1, 0), still perpendicular to
    // the stretched surface. Its length changes, so it is normalised again below.
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(transform)));
    // Scale (-1, 1, 1) has determinant -1: it reverses the turning direction of triangles, and
    // swapping b and c restores it.
    const bool mirrored = glm::determinant(glm::mat3(transform)) < 0.0f;
    positions.reserve(positions.size() + other.positions.size());
    for (size_t i = 0; i < other.positions.size(); ++i) {
        positions.push_back(glm::vec3(transform * glm::vec4(other.positions[i], 1.0f)));
        glm::vec3 n = i < other.normals.size() ? normalMatrix * other.normals[i] : glm::vec3(0, 1, 0);
        float len = glm::length(n);
        normals.push_back(len > 1e-20f ? n / len : glm::vec3(0, 1, 0));
        uv0.push_back(i < other.uv0.size() ? other.uv0[i] : glm::vec2(0.0f));
        if (wantColors) colors.push_back(i < other.colors.size() ? other.colors[i] : glm::vec4(1.0f));
    }
    indices.reserve(indices.size() + other.indices.size());
    // Trailing indices that make no whole triangle are dropped: of 7, 6 are copied.
    for (size_t t = 0; t + 2 < other.indices.size(); t += 3) {
        uint32_t a = other.indices[t] + base, b = other.indices[t + 1] + base, c = other.indices[t + 2] + base;
        if (mirrored) std::swap(b, c);
        indices.insert(indices.end(), {a, b, c});
    }
    RecomputeBounds();
}

void MeshData::Paint(const glm::vec4& color) { colors.assign(positions.size(), color); }

void MeshData::RecomputeBounds() {
    if (positions.empty()) {
        bounds = {};
        return;
    }
    // Starting from a real vertex matters: points between 5 and 7 would otherwise get a box
    // reaching back to 0.
    bounds.min = bounds.max = positions[0];
    for (const glm::vec3& p : positions) {
        bounds.min = glm::min(bounds.min, p);
        bounds.max = glm::max(bounds.max, p);
    }
}

// Stops at the first failure and writes *err only then; err may be null. An empty mesh passes, so
// callers that need something to draw must also test Empty.
bool MeshData::Validate(std::string* err) const {
    auto fail = [&](const std::string& why) {
        if (err) *err = why;
        return false;
    };
    const size_t n = positions.size();
    if (normals.size() != n) return fail("normals: " + std::to_string(normals.size()) + " for " + std::to_string(n) + " positions");
    if (uv0.size() != n) return fail("uv0: " + std::to_string(uv0.size()) + " for " + std::to_string(n) + " positions");
    if (!colors.empty() && colors.size() != n) return fail("colors: " + std::to_string(colors.size()) + " for " + std::to_string(n) + " positions");
    if (indices.size() % 3 != 0) return fail("index count " + std::to_string(indices.size()) + " is not a multiple of 3");
    for (uint32_t i : indices)
        if (i >= n) return fail("index " + std::to_string(i) + " out of range (" + std::to_string(n) + " vertices)");
    return true;
}
