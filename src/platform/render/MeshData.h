#pragma once
// A mesh on the CPU: what builders and the glTF loader make, and what a Mesh
// uploads. Winding: cross(b - a, c - a) points out of the surface (the renderer
// culls with that convention in our left-handed world).
#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

struct MeshBounds {
    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};
    glm::vec3 Center() const { return (min + max) * 0.5f; }
    glm::vec3 Size() const { return max - min; }
};

class MeshData {
public:
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;   // one per position, unit length
    std::vector<glm::vec2> uv0;       // one per position; GL convention, v = 0 at the bottom of the image
    std::vector<glm::vec4> colors;    // empty, or one per position (linear 0..1 RGBA)
    std::vector<uint32_t> indices;    // triangles
    MeshBounds bounds;

    // Primitives, centred on the origin, Y up. Segment counts are clamped to
    // sane ranges (at least 3 around, at most 512) so a bad number cannot blow up.
    // uv: u goes around (0..1), v from bottom (0) to top (1).
    static MeshData Sphere(float radius = 0.5f, int segments = 32, int rings = 16);
    // Each face has its own vertices (flat normals) and the full 0..1 uv square.
    static MeshData Box(glm::vec3 size = glm::vec3(1.0f));
    // Axis Y, from -height/2 to +height/2, with caps.
    static MeshData Cylinder(float radius = 0.5f, float height = 1.0f, int segments = 32);
    // Base disc at -height/2, tip at +height/2.
    static MeshData Cone(float radius = 0.5f, float height = 1.0f, int segments = 32);
    // Ring in the XZ plane around Y.
    static MeshData Torus(float majorRadius = 0.5f, float minorRadius = 0.15f, int majorSegments = 48,
                          int minorSegments = 24);
    // Axis Y; height is the full length including both hemispheres (at least 2 * radius).
    static MeshData Capsule(float radius = 0.5f, float height = 2.0f, int segments = 32, int rings = 8);
    // Facing +Y; uv maps the disc's bounding square to 0..1.
    static MeshData Disc(float radius = 0.5f, int segments = 48);
    // Facing +Y, size along X and Z, subdivisions cells per side.
    static MeshData Plane(glm::vec2 size = glm::vec2(1.0f), int subdivisions = 1);

    // Appends other, moved by transform (normals by its inverse transpose;
    // a mirroring transform keeps the outward winding). If either side has
    // vertex colours, the other side's vertices become white.
    void Merge(const MeshData& other, const glm::mat4& transform = glm::mat4(1.0f));
    // Sets every vertex colour (adds the colour stream when missing).
    void Paint(const glm::vec4& color);
    void RecomputeBounds();
    // Stream sizes agree, indices in range, a whole number of triangles.
    bool Validate(std::string* err = nullptr) const;

    size_t VertexCount() const { return positions.size(); }
    size_t TriangleCount() const { return indices.size() / 3; }
    bool Empty() const { return positions.empty() || indices.empty(); }
};
