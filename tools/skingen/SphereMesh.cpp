/*
 * Builds a latitude and longitude sphere with texture coordinates, and converts both ways between
 * texture coordinates and directions. The constructor fills the vertex and index arrays that the
 * lookups and the glTF export then read. Direction takes a texture position to a point on the ball
 * by formula, while TexcoordAt goes back through the flat triangles, so that it agrees with how
 * the mesh is really drawn. Rows run from the south pole up, and v grows with them; only the
 * export turns v over.
 */
#include "SphereMesh.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <nlohmann/json.hpp>

namespace {

constexpr double kPi = 3.14159265358979323846;

// Angle of a grid column around the ball, measured so that the front (+Z) is at pi.
double Yaw(SphereMesh::Layout layout, double turn) {
    // The front is at turn 0.5 in the full layout, and at 0.25 in the half layout after the
    // quarter turn is added.
    const double phi = 2.0 * kPi * turn;
    // The half layout turns a quarter further so the front shows the middle of the cell.
    return layout == SphereMesh::Layout::Half ? phi + kPi / 2.0 : phi;
}

// Yaw pi gives +Z, and a growing yaw moves to +X from there, so columns run left to right as seen
// from the front.
glm::dvec3 DirectionFromYaw(double yaw, double latitude) {
    const double c = std::cos(latitude);
    return {-std::sin(yaw) * c, std::sin(latitude), -std::cos(yaw) * c};
}

std::string Base64(const std::vector<std::uint8_t>& bytes) {
    static const char* table = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::uint32_t b0 = bytes[i];
        const std::uint32_t b1 = i + 1 < bytes.size() ? bytes[i + 1] : 0;
        const std::uint32_t b2 = i + 2 < bytes.size() ? bytes[i + 2] : 0;
        // Three bytes become four six-bit characters. Missing bytes count as zero and their
        // characters become '=': the single byte 0x4D gives "TQ==".
        const std::uint32_t n = (b0 << 16) | (b1 << 8) | b2;
        out += table[(n >> 18) & 63];
        out += table[(n >> 12) & 63];
        out += i + 1 < bytes.size() ? table[(n >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? table[n & 63] : '=';
    }
    return out;
}

template <typename T>
void Append(std::vector<std::uint8_t>& bytes, const T& value) {
    // Copies the value just as it lies in memory, so T must have no padding and the machine must
    // be little-endian, as glTF buffers are.
    const auto* p = reinterpret_cast<const std::uint8_t*>(&value);
    bytes.insert(bytes.end(), p, p + sizeof(T));
}

}  // namespace

SphereMesh::SphereMesh(Layout layout) : layout_(layout) {
    for (int row = 0; row <= kRows; ++row) {
        const double v = double(row) / kRows;
        const double latitude = kPi * (v - 0.5);
        for (int column = 0; column <= kColumns; ++column) {
            // The last column repeats the first in position, so u never wraps inside a triangle.
            const double turn = double(column) / kColumns;
            glm::dvec3 d = DirectionFromYaw(Yaw(layout, turn), latitude);
            // The cosine at a pole is not exactly zero, so the pole is set by hand. All vertices
            // of that row then share one position but keep their own u.
            if (row == 0 || row == kRows) d = {0.0, row == 0 ? -1.0 : 1.0, 0.0};
            // The half layout runs u up and back down again, so turns 0.25 and 0.75 both give 0.5.
            // Points that differ only in the sign of z therefore share a texel.
            const double u = layout == Layout::Full ? turn : (turn <= 0.5 ? 2.0 * turn : 2.0 - 2.0 * turn);
            positions_.push_back(glm::vec3(d * double(kRadius)));
            normals_.push_back(glm::vec3(d));
            // Two texels in from the cell's edges: filtering at the seam then
            // blends the cell with itself, not with its neighbour on the page.
            texcoords_.push_back(glm::vec2(float(kInset + (1.0 - 2.0 * kInset) * u), float(kInset + (1.0 - 2.0 * kInset) * v)));
        }
    }
    // Counter-clockwise seen from outside, as glTF wants; the pole rows lose their degenerate half.
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column) {
            // Indices are stored in 16 bits, so the grid may have at most 65536 vertices.
            const auto a = std::uint16_t(VertexIndex(column, row));
            const auto b = std::uint16_t(VertexIndex(column + 1, row));
            const auto c = std::uint16_t(VertexIndex(column + 1, row + 1));
            const auto d = std::uint16_t(VertexIndex(column, row + 1));
            // On the bottom row a and b are the same point, and on the top row c and d are, so the
            // triangle using both would have no area. Interpolate must skip the same ones.
            if (row != 0) indices_.insert(indices_.end(), {a, b, c});
            if (row != kRows - 1) indices_.insert(indices_.end(), {a, c, d});
        }
    }
}

glm::vec3 SphereMesh::Direction(Layout layout, float u, float v) {
    // The inset is undone first, so a position at the cell's inner edge maps to the exact end of
    // the range. In the half layout u covers only half a turn, from -X through the front to +X.
    u = Uninset(u);
    v = Uninset(v);
    const double turn = layout == Layout::Full ? u : 0.5 * u;
    return glm::vec3(DirectionFromYaw(Yaw(layout, turn), kPi * (double(v) - 0.5)));
}

// Finds where the direction meets the cell's triangles. The score is the smallest corner weight:
// zero or more means inside, and below zero tells how far outside. If neither triangle faces the
// direction it returns false and leaves uv and score untouched.
bool SphereMesh::Interpolate(int column, int row, const glm::vec3& direction, glm::vec2& uv, float& score) const {
    const int a = VertexIndex(column, row), b = VertexIndex(column + 1, row);
    const int c = VertexIndex(column + 1, row + 1), d = VertexIndex(column, row + 1);
    const int triangles[2][3] = {{a, b, c}, {a, c, d}};
    bool found = false;
    for (int t = 0; t < 2; ++t) {
        if ((t == 0 && row == 0) || (t == 1 && row == kRows - 1)) continue;
        const glm::vec3 p0 = positions_[triangles[t][0]], p1 = positions_[triangles[t][1]], p2 = positions_[triangles[t][2]];
        const glm::vec3 n = glm::cross(p1 - p0, p2 - p0);
        const float along = glm::dot(n, direction);
        // The ray would run along the plane or meet it behind the centre; this also guards the
        // division below.
        if (along <= 1e-12f) continue;
        // The point of the flat triangle that the ray from the centre crosses.
        const glm::vec3 q = direction * (glm::dot(n, p0) / along);
        const float area = glm::dot(n, n);
        // Each weight is the area of the triangle opposite its corner, relative to the whole and
        // signed by the normal, so it turns negative once q is past that edge.
        const float w0 = glm::dot(glm::cross(p1 - q, p2 - q), n) / area;
        const float w1 = glm::dot(glm::cross(p2 - q, p0 - q), n) / area;
        const float w2 = 1.0f - w0 - w1;
        const float worst = std::min({w0, w1, w2});
        if (!found || worst > score) {
            score = worst;
            uv = w0 * texcoords_[triangles[t][0]] + w1 * texcoords_[triangles[t][1]] + w2 * texcoords_[triangles[t][2]];
            found = true;
        }
    }
    return found;
}

glm::vec2 SphereMesh::TexcoordAt(const glm::vec3& direction) const {
    const glm::vec3 dir = glm::normalize(direction);
    double yaw = std::atan2(-double(dir.x), -double(dir.z));
    // Takes off the quarter turn that Yaw added, so that turn matches the grid columns again.
    if (layout_ == Layout::Half) yaw -= kPi / 2.0;
    double turn = yaw / (2.0 * kPi);
    turn -= std::floor(turn);
    const double latitude = std::asin(std::clamp(double(dir.y), -1.0, 1.0));
    // Wrapping a tiny negative turn can round to exactly 1, which would give a column past the
    // end; the north pole does the same for the row.
    const int column = std::clamp(int(turn * kColumns), 0, kColumns - 1);
    const int row = std::clamp(int((latitude / kPi + 0.5) * kRows), 0, kRows - 1);

    glm::vec2 best(0.0f);
    float bestScore = -1e9f;
    Interpolate(column, row, dir, best, bestScore);
    if (bestScore < -1e-4f) {
        // Rounding put us next to the right triangle: look at the neighbours.
        for (int dr = -1; dr <= 1; ++dr) {
            for (int dc = -1; dc <= 1; ++dc) {
                const int r = row + dr;
                if (r < 0 || r >= kRows) continue;
                // Columns wrap around the ball, with kColumns added because % keeps a negative
                // sign. Rows stop at the poles, so those outside are skipped.
                const int c = (column + dc + kColumns) % kColumns;
                glm::vec2 uv;
                float score = 0.0f;
                if (Interpolate(c, r, dir, uv, score) && score > bestScore) {
                    bestScore = score;
                    best = uv;
                }
            }
        }
    }
    return best;
}

// Packs positions, normals, texture coordinates and indices one after another, noting where each
// block begins. The two-byte indices go last so that the floats before them stay aligned to four
// bytes.
std::string SphereMesh::ToGltf() const {
    std::vector<std::uint8_t> bytes;
    const std::size_t count = positions_.size();
    for (const auto& p : positions_) Append(bytes, p);
    const std::size_t normalsAt = bytes.size();
    for (const auto& n : normals_) Append(bytes, n);
    const std::size_t texcoordsAt = bytes.size();
    for (const auto& t : texcoords_) Append(bytes, glm::vec2(t.x, 1.0f - t.y));  // glTF: v = 0 at the top
    const std::size_t indicesAt = bytes.size();
    for (auto i : indices_) Append(bytes, i);
    while (bytes.size() % 4 != 0) bytes.push_back(0);

    // glTF requires the bounds of the position accessor, so they are taken from the stored floats.
    glm::vec3 lo(1e9f), hi(-1e9f);
    for (const auto& p : positions_) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }

    using nlohmann::ordered_json;
    ordered_json doc;
    doc["asset"] = {{"version", "2.0"}, {"generator", "Globetrot skingen"}};
    doc["scene"] = 0;
    // The JSON library reads a braced list of string and value pairs as an object; the explicit
    // array call keeps the outer list an array.
    doc["scenes"] = ordered_json::array({{{"nodes", {0}}}});
    const char* name = layout_ == Layout::Full ? "Full_uv_sphere" : "Half_uv_sphere";
    doc["nodes"] = ordered_json::array({{{"name", name}, {"mesh", 0}}});
    doc["meshes"] = ordered_json::array({{{"name", name},
        {"primitives", ordered_json::array({{{"attributes", {{"POSITION", 0}, {"NORMAL", 1}, {"TEXCOORD_0", 2}}},
                                             {"indices", 3}, {"mode", 4}}})}}});
    doc["buffers"] = ordered_json::array({{{"byteLength", bytes.size()},
                                           {"uri", "data:application/octet-stream;base64," + Base64(bytes)}}});
    // The order here must match the accessors below and the numbers used in the primitive. The
    // index view's length leaves out the padding, which only the buffer's total length includes.
    doc["bufferViews"] = ordered_json::array({
        {{"buffer", 0}, {"byteOffset", 0}, {"byteLength", normalsAt}, {"target", 34962}},
        {{"buffer", 0}, {"byteOffset", normalsAt}, {"byteLength", texcoordsAt - normalsAt}, {"target", 34962}},
        {{"buffer", 0}, {"byteOffset", texcoordsAt}, {"byteLength", indicesAt - texcoordsAt}, {"target", 34962}},
        {{"buffer", 0}, {"byteOffset", indicesAt}, {"byteLength", indices_.size() * 2}, {"target", 34963}},
    });
    doc["accessors"] = ordered_json::array({
        {{"bufferView", 0}, {"componentType", 5126}, {"count", count}, {"type", "VEC3"},
         {"min", {lo.x, lo.y, lo.z}}, {"max", {hi.x, hi.y, hi.z}}},
        {{"bufferView", 1}, {"componentType", 5126}, {"count", count}, {"type", "VEC3"}},
        {{"bufferView", 2}, {"componentType", 5126}, {"count", count}, {"type", "VEC2"}},
        {{"bufferView", 3}, {"componentType", 5123}, {"count", indices_.size()}, {"type", "SCALAR"}},
    });
    return doc.dump(1) + "\n";
}
