#pragma once
#include <algorithm>

#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

// The ball mesh in one of its two texture layouts.
//
// Axes are glTF's: +Y up, the front of the ball faces +Z, and seen from the front +X is to the right.
// Texture coordinates held here are OpenGL style, v = 0 at the bottom of the cell (the south pole).
// glTF puts v = 0 at the top of the image, so the file stores (u, 1 - v); the renderer flips back
// with v_gl = 1 - v_gltf and gets these values again.
//
// Full: u = longitude / 360 once around the equator, u = 0.5 on the front.
// Half: u = longitude / 180 over the front half (u = 0 on the left side, 0.5 on the front, 1 on the
// right side) and mirrored over the back half, so the cell shows twice and the seams meet.
class SphereMesh {
public:
    enum class Layout { Full, Half };

    static constexpr int kColumns = 32;  // segments around the equator
    static constexpr int kRows = 24;     // segments from pole to pole
    // The meshes' texture coordinates keep this far (in cell units) from the cell's edges.
    static constexpr double kInset = 2.0 / 256.0;
    // From a texture coordinate to the place in the cell's design (0 to 1 edge to edge).
    static float Uninset(float t) { return std::clamp(float((t - kInset) / (1.0 - 2.0 * kInset)), 0.0f, 1.0f); }
    static constexpr float kRadius = 0.5f;

    explicit SphereMesh(Layout layout);

    Layout GetLayout() const { return layout_; }
    const std::vector<glm::vec3>& Positions() const { return positions_; }
    const std::vector<glm::vec3>& Normals() const { return normals_; }
    const std::vector<glm::vec2>& Texcoords() const { return texcoords_; }
    const std::vector<std::uint16_t>& Indices() const { return indices_; }

    // Unit direction at which texture point (u, v) sits on the ball; for Half, the front copy.
    // (u, v) are texture coordinates as the mesh carries them, inset included.
    static glm::vec3 Direction(Layout layout, float u, float v);

    // Texture coordinate the mesh gives the ball at a unit direction: interpolated across the
    // triangle under that point, as the rasteriser does, so previews match the game.
    glm::vec2 TexcoordAt(const glm::vec3& direction) const;

    // glTF 2.0 text, one mesh, one primitive, the buffer embedded as base64.
    std::string ToGltf() const;

private:
    static int VertexIndex(int column, int row) { return row * (kColumns + 1) + column; }
    bool Interpolate(int column, int row, const glm::vec3& direction, glm::vec2& uv, float& score) const;

    Layout layout_;
    std::vector<glm::vec3> positions_;
    std::vector<glm::vec3> normals_;
    std::vector<glm::vec2> texcoords_;
    std::vector<std::uint16_t> indices_;
};
