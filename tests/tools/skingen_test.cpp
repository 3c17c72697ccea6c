// Checks the skin content that skingen writes and the game relies on: the two sphere meshes load
// with tinygltf and map one atlas cell the agreed way, and the catalogue, atlas pages and sprites
// agree with each other.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>
#include <nlohmann/json.hpp>
#include <stb_image.h>
#include <tiny_gltf.h>

#include "SkinAtlas.h"
#include "SkinCatalogue.h"
#include "SphereMesh.h"

namespace {

// Every content path in these tests starts from this folder, which the build must define as a
// string.
const std::string kContent = GT_SOURCE_CONTENT;

// Binary mode keeps line endings as they are on disk, so the result can be compared byte for byte
// with generator output. A file that cannot be opened gives an empty string, which then fails as
// JSON.
std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

struct MeshCase {
    const char* file;
    SphereMesh::Layout layout;
    // GoogleTest finds this by argument-dependent lookup and prints the file name instead of the
    // raw bytes of the struct.
    friend void PrintTo(const MeshCase& c, std::ostream* os) { *os << c.file; }
};

// Loads one sphere file and unpacks it into plain arrays that share one vertex index. Each TEST_P
// runs once per layout, on freshly loaded data.
class SphereMeshFile : public ::testing::TestWithParam<MeshCase> {
protected:
    void SetUp() override {
        tinygltf::TinyGLTF loader;
        std::string error, warning;
        const std::string path = kContent + "/resources/FBX/" + GetParam().file;
        // A fatal failure in SetUp keeps the test body from running, so the tests can index the
        // arrays without checking them again.
        ASSERT_TRUE(loader.LoadASCIIFromFile(&model, &error, &warning, path)) << error;
        ASSERT_EQ(model.meshes.size(), 1u);
        // One mesh with one primitive means the arrays filled below hold the whole ball.
        ASSERT_EQ(model.meshes[0].primitives.size(), 1u);
        const tinygltf::Primitive& primitive = model.meshes[0].primitives[0];
        ASSERT_EQ(primitive.mode, TINYGLTF_MODE_TRIANGLES);
        for (const char* name : {"POSITION", "NORMAL", "TEXCOORD_0"}) {
            ASSERT_TRUE(primitive.attributes.count(name)) << name;
        }
        positions = Floats<glm::vec3>(primitive.attributes.at("POSITION"), TINYGLTF_TYPE_VEC3);
        normals = Floats<glm::vec3>(primitive.attributes.at("NORMAL"), TINYGLTF_TYPE_VEC3);
        texcoords = Floats<glm::vec2>(primitive.attributes.at("TEXCOORD_0"), TINYGLTF_TYPE_VEC2);
        const tinygltf::Accessor& ia = model.accessors.at(std::size_t(primitive.indices));
        ASSERT_EQ(ia.componentType, TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT);
        const tinygltf::BufferView& view = model.bufferViews.at(std::size_t(ia.bufferView));
        // An accessor's first byte lies at the view's offset plus its own offset inside the
        // buffer.
        const auto* data = model.buffers.at(std::size_t(view.buffer)).data.data() + view.byteOffset + ia.byteOffset;
        for (std::size_t i = 0; i < ia.count; ++i) {
            std::uint16_t index;
            // glTF packs indices tightly, so index 3 starts at byte 6. Copying avoids reading a
            // 16-bit value through a byte pointer.
            std::memcpy(&index, data + i * 2, 2);
            indices.push_back(index);
        }
        // With equal counts, one i addresses the position, normal and texcoord of the same vertex.
        ASSERT_EQ(positions.size(), normals.size());
        ASSERT_EQ(positions.size(), texcoords.size());
        ASSERT_FALSE(indices.empty());
        // The triangle loops step by three and read t, t + 1 and t + 2, so a leftover index would
        // take them past the end.
        ASSERT_EQ(indices.size() % 3, 0u);
    }

    // Copies an accessor into a vector of T. T must be nothing but the floats of one element,
    // because its size decides how many bytes are copied.
    template <typename T>
    std::vector<T> Floats(int accessorIndex, int type) {
        const tinygltf::Accessor& a = model.accessors.at(std::size_t(accessorIndex));
        // ASSERT needs a function that returns void, so a wrong type is recorded here and the copy
        // goes on.
        EXPECT_EQ(a.type, type);
        EXPECT_EQ(a.componentType, TINYGLTF_COMPONENT_TYPE_FLOAT);
        const tinygltf::BufferView& view = model.bufferViews.at(std::size_t(a.bufferView));
        // A byteStride of 0 means tightly packed in glTF: a vec3 then steps 12 bytes. With
        // interleaved data and a stride of 32, element 2 starts at byte 64.
        const std::size_t stride = view.byteStride ? view.byteStride : sizeof(T);
        const auto* data = model.buffers.at(std::size_t(view.buffer)).data.data() + view.byteOffset + a.byteOffset;
        std::vector<T> out(a.count);
        for (std::size_t i = 0; i < a.count; ++i) std::memcpy(&out[i], data + i * stride, sizeof(T));
        return out;
    }

    // The renderer flips glTF's v back: v_gl = 1 - v_gltf.
    glm::vec2 GlUv(std::size_t i) const { return {texcoords[i].x, 1.0f - texcoords[i].y}; }

    tinygltf::Model model;
    std::vector<glm::vec3> positions, normals;
    std::vector<glm::vec2> texcoords;
    std::vector<std::uint16_t> indices;
};

TEST_P(SphereMeshFile, IsOneEmbeddedFileThatMatchesTheGenerator) {
    const std::string text = ReadText(kContent + "/resources/FBX/" + GetParam().file);
    const auto doc = nlohmann::json::parse(text);
    ASSERT_EQ(doc.at("buffers").size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this is a "starts with"
    // check. A data URI there means the mesh needs no separate binary file.
    EXPECT_EQ(doc["buffers"][0].at("uri").get<std::string>().rfind("data:application/octet-stream;base64,", 0), 0u);
    // Stale content is a real fault: the committed file must be what the tool writes today.
    EXPECT_EQ(text, SphereMesh(GetParam().layout).ToGltf());
}

TEST_P(SphereMeshFile, IsABallOfDiameterOneWithOutwardFaces) {
    for (std::size_t i = 0; i < positions.size(); ++i) {
        EXPECT_NEAR(glm::length(positions[i]), 0.5f, 1e-5f) << i;
        EXPECT_NEAR(glm::length(normals[i]), 1.0f, 1e-5f) << i;
        // A unit normal parallel to a position of length 0.5 gives a dot product of 0.5. The limit
        // lets the normal lean by about one degree.
        EXPECT_GT(glm::dot(normals[i], positions[i]), 0.4999f) << i;
    }
    for (std::size_t t = 0; t < indices.size(); t += 3) {
        ASSERT_LT(indices[t + 2], positions.size());
        const glm::vec3 a = positions[indices[t]], b = positions[indices[t + 1]], c = positions[indices[t + 2]];
        // The cross product's length is twice the triangle's area, and its direction follows the
        // winding order.
        const glm::vec3 n = glm::cross(b - a, c - a);
        EXPECT_GT(glm::length(n), 1e-6f) << "degenerate triangle " << t / 3;
        // a + b + c points from the ball's centre towards the middle of the triangle. A positive
        // product means the corners run counter-clockwise seen from outside, which is glTF's front
        // face.
        EXPECT_GT(glm::dot(n, a + b + c), 0.0f) << "triangle " << t / 3 << " faces inwards";
    }
}

TEST_P(SphereMeshFile, TexcoordsFollowLatitudeAndTheLayoutsLongitude) {
    for (std::size_t i = 0; i < positions.size(); ++i) {
        const glm::vec2 uv = GlUv(i);
        ASSERT_GE(uv.x, 0.0f);
        ASSERT_LE(uv.x, 1.0f);
        // Only the direction matters from here on. For example, d.y = 0.5 has an arcsine of
        // 0.5236, which gives a height of about 0.667 in the check below.
        const glm::vec3 d = glm::normalize(positions[i]);
        // v = 0 at the south pole, 1 at the north pole, linear in latitude.
        EXPECT_NEAR(SphereMesh::Uninset(uv.y), std::asin(d.y) / 3.14159265f + 0.5f, 1e-4f) << i;
        // The check on v has already run for this vertex; only the longitude check is skipped. The
        // limit is reached about 2.6 degrees from the pole.
        if (std::fabs(d.y) > 0.999f) continue;  // longitude means nothing at a pole
        // Direction goes the other way, from texture coordinate to point on the ball, so the
        // stored vertex must come back out of its own coordinate.
        const glm::vec3 expected = SphereMesh::Direction(GetParam().layout, uv.x, uv.y);
        if (GetParam().layout == SphereMesh::Layout::Full) {
            EXPECT_LT(glm::length(d - expected), 1e-4f) << i;
        } else {
            // The back half mirrors the front half.
            const glm::vec3 mirrored(expected.x, expected.y, -expected.z);
            // With the half layout one coordinate names two points that differ only in the sign of
            // z, so the nearer one counts.
            EXPECT_LT(std::min(glm::length(d - expected), glm::length(d - mirrored)), 1e-4f) << i;
        }
    }
}

TEST_P(SphereMeshFile, FrontOfTheBallShowsTheMiddleOfTheCell) {
    // Without this flag the test would pass on a mesh that has no vertex at the front, +z.
    bool seen = false;
    for (std::size_t i = 0; i < positions.size(); ++i) {
        if (glm::length(glm::normalize(positions[i]) - glm::vec3(0, 0, 1)) < 1e-4f) {
            EXPECT_NEAR(GlUv(i).x, 0.5f, 1e-6f);
            EXPECT_NEAR(GlUv(i).y, 0.5f, 1e-6f);
            seen = true;
        }
    }
    EXPECT_TRUE(seen);
}

TEST_P(SphereMeshFile, NoTriangleWrapsAcrossTheSeam) {
    // A wrapping triangle would smear the whole cell across one sliver of the ball.
    for (std::size_t t = 0; t < indices.size(); t += 3) {
        // The start values are the opposite ends of the range, so the first corner replaces both.
        float lo = 1.0f, hi = 0.0f;
        for (int k = 0; k < 3; ++k) {
            lo = std::min(lo, texcoords[indices[t + k]].x);
            hi = std::max(hi, texcoords[indices[t + k]].x);
        }
        // Corners at u = 0.98 and 0.02 would give a spread of 0.96. Triangles at the seam
        // therefore need their own vertices on each side of it.
        EXPECT_LT(hi - lo, 0.1f) << "triangle " << t / 3;
    }
}

TEST_P(SphereMeshFile, PreviewLookupAgreesWithTheMesh) {
    // The lookup runs on a freshly generated mesh, while the expected values come from the loaded
    // file.
    const SphereMesh mesh(GetParam().layout);
    // At the vertices away from poles and seams the lookup gives the vertex's own coordinate...
    for (std::size_t i = 0; i < positions.size(); ++i) {
        const glm::vec2 uv = GlUv(i);
        // Near u = 0 or 1 a point on the seam may rightly answer with either end. The height limit
        // leaves out roughly the last 11 degrees before each pole.
        if (std::fabs(positions[i].y) > 0.49f || uv.x < 1e-3f || uv.x > 1.0f - 1e-3f) continue;
        const glm::vec2 got = mesh.TexcoordAt(positions[i]);
        EXPECT_NEAR(got.x, uv.x, 1e-4f) << i;
        EXPECT_NEAR(got.y, uv.y, 1e-4f) << i;
    }
    // ...and anywhere else it lands near the point that texture coordinate was painted for.
    for (int k = 0; k < 400; ++k) {
        // Twenty heights from -0.97 to 0.97, about 0.1 apart, repeated for every 20 values of k.
        const float y = -0.97f + 1.94f * float(k % 20) / 19.0f;
        // Directions of equal height are 20 steps or 6.2 radians apart, just short of a full turn,
        // so each repeat lands at a new longitude.
        const float a = 0.31f * float(k);
        // The square root is the radius of the circle at height y, which makes d a unit vector; an
        // angle of 0 faces +z.
        const glm::vec3 d(std::sqrt(1 - y * y) * std::sin(a), y, std::sqrt(1 - y * y) * std::cos(a));
        const glm::vec2 uv = mesh.TexcoordAt(d);
        const glm::vec3 back = SphereMesh::Direction(GetParam().layout, uv.x, uv.y);
        const glm::vec3 mirrored(back.x, back.y, -back.z);
        float error = glm::length(back - d);
        if (GetParam().layout == SphereMesh::Layout::Half) error = std::min(error, glm::length(mirrored - d));
        // The distance is a chord between unit vectors, so 0.03 is about 1.7 degrees.
        EXPECT_LT(error, 0.03f) << "direction " << k;
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, SphereMeshFile,
                         ::testing::Values(MeshCase{"Full_uv_sphere.gltf", SphereMesh::Layout::Full},
                                           MeshCase{"Half_uv_sphere.gltf", SphereMesh::Layout::Half}),
                         [](const auto& info) {
                             // The name becomes part of the test name, which may not contain the
                             // dot of the file name.
                             return info.param.layout == SphereMesh::Layout::Full ? "Full" : "Half";
                         });

TEST(SkinAtlasAddressing, MatchesTheMaterialOffsets) {
    struct Case {
        int id, page;
        float x, y;
    };
    // Ids fill a page of four by four cells row by row from the top, while v grows upwards. Id 5
    // is column 1, row 1: x = 0.25 and y = 0.75 - 0.25 = 0.5. Ids 15 and 16 check the step to the
    // next page.
    for (const Case& c : {Case{0, 0, 0.0f, 0.75f}, Case{5, 0, 0.25f, 0.5f}, Case{15, 0, 0.75f, 0.0f},
                          Case{16, 1, 0.0f, 0.75f}, Case{17, 1, 0.25f, 0.75f}, Case{31, 1, 0.75f, 0.0f}}) {
        EXPECT_EQ(SkinAtlas::Page(c.id), c.page) << c.id;
        EXPECT_FLOAT_EQ(SkinAtlas::Offset(c.id).x, c.x) << c.id;
        EXPECT_FLOAT_EQ(SkinAtlas::Offset(c.id).y, c.y) << c.id;
    }
}

TEST(SkinAtlasAddressing, EveryMeshCoordinateLandsInsideTheSkinsOwnCell) {
    for (int id = 0; id < 16; ++id) {
        const int left = SkinAtlas::Column(id) * 256, top = SkinAtlas::Row(id) * 256;
        for (float u : {0.001f, 0.5f, 0.999f}) {
            for (float v : {0.001f, 0.5f, 0.999f}) {
                const glm::vec2 gl = glm::vec2(u, v) * SkinAtlas::kTiling + SkinAtlas::Offset(id);
                // Pixel rows count from the top, so v is turned round. With a tiling of a quarter,
                // id 5 at u = v = 0.5 gives x = 0.375 * 1024 = 384 and the same y, inside its cell
                // from 256 to 512.
                const float x = gl.x * 1024.0f, yFromTop = (1.0f - gl.y) * 1024.0f;
                EXPECT_GT(x, float(left)) << id;
                EXPECT_LT(x, float(left + 256)) << id;
                EXPECT_GT(yFromTop, float(top)) << id;
                EXPECT_LT(yFromTop, float(top + 256)) << id;
                // v = 1 is the north pole: the top of the cell in the image.
                if (v > 0.9f) {
                    // At v = 0.999 the point is about a quarter of a pixel below the cell's top
                    // edge.
                    EXPECT_LT(yFromTop, float(top + 1)) << id;
                }
            }
        }
    }
}

class SkinContent : public ::testing::Test {
protected:
    void SetUp() override {
        text = ReadText(kContent + "/resources/Skins.json");
        // With exceptions off, a missing or broken file yields a discarded value, which is no
        // array and fails the next line cleanly. The raw text is kept for the byte comparison with
        // the generator.
        skins = nlohmann::json::parse(text, nullptr, false);
        ASSERT_TRUE(skins.is_array());
    }
    std::string text;
    nlohmann::json skins;
};

TEST_F(SkinContent, CatalogueKeepsTheIdInvariantAndSensiblePrices) {
    ASSERT_GE(skins.size(), 32u);
    std::set<std::string> kinds;
    for (std::size_t i = 0; i < skins.size(); ++i) {
        const auto& s = skins[i];
        ASSERT_TRUE(s.is_object());
        // The contains check must come first: reading a missing key from a const JSON object is
        // undefined.
        ASSERT_TRUE(s.contains("id") && s["id"].is_number_integer()) << i;
        ASSERT_TRUE(s.contains("value") && s["value"].is_number_integer()) << i;
        for (const char* key : {"name", "texture", "uv"}) ASSERT_TRUE(s.contains(key) && s[key].is_string()) << i;
        // The id equals the position in the array, so a skin can be found by indexing with its id.
        EXPECT_EQ(s["id"].get<int>(), int(i));
        const int value = s["value"].get<int>();
        if (i == 0) {
            EXPECT_EQ(value, 0);
        } else {
            EXPECT_TRUE(value >= 500 && value <= 8000) << i << ": " << value;
        }
        char sprite[32];
        // Two digits at least: 7 becomes skin_07.
        std::snprintf(sprite, sizeof sprite, "skin_%02zu", i);
        EXPECT_EQ(s["texture"].get<std::string>(), sprite);
        const std::string uv = s["uv"].get<std::string>();
        EXPECT_TRUE(uv == "full" || uv == "half") << i << ": " << uv;
        kinds.insert(uv);
    }
    EXPECT_EQ(kinds.size(), 2u) << "both sphere kinds should be in use";
    // This compares bytes, so a change in formatting or key order counts as stale too.
    EXPECT_EQ(text, SkinCatalogue::ToJson()) << "Skins.json is stale: rerun skingen";
}

TEST_F(SkinContent, AtlasPagesCoverEveryIdAndSpritesExist) {
    // Rounds up to whole pages of 16: 32 skins need 31 / 16 + 1 = 2 pages, 33 need 3.
    const int pages = int(skins.size() - 1) / 16 + 1;
    for (int page = 0; page < pages; ++page) {
        int w = 0, h = 0, n = 0;
        const std::string path = kContent + "/textures/skins/SkinAtlas_" + std::to_string(page) + ".png";
        // stbi_info reads the size and channel count without decoding the pixels.
        ASSERT_TRUE(stbi_info(path.c_str(), &w, &h, &n)) << path;
        EXPECT_EQ(w, 1024);
        EXPECT_EQ(h, 1024);
        EXPECT_EQ(n, 4);
    }
    for (std::size_t i = 0; i < skins.size(); ++i) {
        const std::string path = kContent + "/resources/Sprites/" + skins[i]["texture"].get<std::string>() + ".png";
        int w = 0, h = 0, n = 0;
        // The pixels always arrive with four channels as asked, while n still reports how many the
        // file itself has.
        unsigned char* px = stbi_load(path.c_str(), &w, &h, &n, 4);
        ASSERT_NE(px, nullptr) << path;
        EXPECT_EQ(w, 256);
        EXPECT_EQ(h, 256);
        EXPECT_EQ(n, 4);
        // The centre offset below holds only for a 256 by 256 image; with another size it could
        // point outside the buffer.
        if (w == 256 && h == 256) {
            EXPECT_EQ(px[3], 0) << "corner should be transparent: " << path;
            EXPECT_EQ(px[(128 * 256 + 128) * 4 + 3], 255) << "ball centre should be opaque: " << path;
        }
        stbi_image_free(px);
    }
}

TEST_F(SkinContent, FullUvSkinsMeetThemselvesAtTheSeam) {
    // u = 0 and u = 1 touch on the ball: the cell's first and last columns must look alike,
    // no more different than two neighbouring columns are.
    for (std::size_t i = 0; i < skins.size(); ++i) {
        // A half skin is mirrored at its edge, so its u = 0 side does not meet its u = 1 side.
        if (skins[i]["uv"] != "full") continue;
        const int id = int(i);
        const std::string path = kContent + "/textures/skins/SkinAtlas_" + std::to_string(SkinAtlas::Page(id)) + ".png";
        int w = 0, h = 0, n = 0;
        unsigned char* px = stbi_load(path.c_str(), &w, &h, &n, 4);
        ASSERT_NE(px, nullptr) << path;
        ASSERT_EQ(w, 1024);
        const int left = SkinAtlas::Column(id) * 256, top = SkinAtlas::Row(id) * 256;
        double seam = 0, neighbours = 0;
        // Leaving out 8 rows at the top and bottom skips the surroundings of the poles and keeps
        // 240 rows.
        for (int y = top + 8; y < top + 248; ++y) {
            for (int c = 0; c < 3; ++c) {
                const int a = px[(y * 1024 + left) * 4 + c], b = px[(y * 1024 + left + 255) * 4 + c];
                const int next = px[(y * 1024 + left + 1) * 4 + c];
                seam += std::abs(a - b);
                neighbours += std::abs(a - next);
            }
        }
        stbi_image_free(px);
        // The fixed part allows 3 levels per colour channel on each of the 240 rows, 2160 in all.
        // Without it a plain skin, whose neighbouring columns are equal, would fail on the
        // slightest difference.
        EXPECT_LE(seam, 2.5 * neighbours + 240 * 3 * 3.0) << "skin " << id << " shows a seam";
    }
}

}  // namespace
