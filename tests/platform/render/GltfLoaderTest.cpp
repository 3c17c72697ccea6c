// glTF loading: one real little model (node transforms, uv flip, our mirrored
// X axis) and a table of hostile files that must fail cleanly.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/render/GltfLoader.h"

namespace {

// Builds a one-triangle glTF model in memory and loads it intact, split over files on disk, and in
// damaged variants. TriangleBuffer lays out the vertex and index bytes, Base64 turns them into
// text, and TriangleJson splices that text into a fixed template before it applies any edits. The
// view offsets and lengths in the template must agree with the order and sizes of the appended
// values. The intact model is checked vertex by vertex, while a failing load must return nothing
// and give an error containing a known phrase.
std::string Base64(const std::vector<uint8_t>& in) {
    static const char* k = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < in.size(); i += 3) {
        // Bytes past the end count as zero and their output characters become '='. A lone 0x4D
        // gives v = 0x4D0000, so the sextets are 19 and 16 and the text is "TQ==".
        uint32_t v = in[i] << 16 | (i + 1 < in.size() ? in[i + 1] << 8 : 0) | (i + 2 < in.size() ? in[i + 2] : 0);
        out += k[(v >> 18) & 63];
        out += k[(v >> 12) & 63];
        out += i + 1 < in.size() ? k[(v >> 6) & 63] : '=';
        out += i + 2 < in.size() ? k[v & 63] : '=';
    }
    return out;
}

// Callers name T explicitly so that plain literals such as 0 and 1 are stored as floats or 16-bit
// values instead of ints. The bytes are copied in the machine's own order, which matches glTF's
// little-endian data on a little-endian host.
template <typename T>
void Append(std::vector<uint8_t>& b, std::initializer_list<T> values) {
    for (T v : values) {
        uint8_t raw[sizeof(T)];
        std::memcpy(raw, &v, sizeof(T));
        b.insert(b.end(), raw, raw + sizeof(T));
    }
}

// One triangle, counter-clockwise seen from +Z (glTF's front), at bytes:
// positions 0..35, normals 36..71, uv 72..95, indices 96..101 (+2 padding).
std::vector<uint8_t> TriangleBuffer(uint16_t lastIndex = 2) {
    std::vector<uint8_t> b;
    Append<float>(b, {0, 0, 0, 1, 0, 0, 0, 1, 0});
    Append<float>(b, {0, 0, 1, 0, 0, 1, 0, 0, 1});
    Append<float>(b, {0, 0, 1, 0, 0, 0.25f});
    // The fourth value is padding up to 104 bytes, the length the JSON declares; the index
    // accessor reads three. Passing 7 as lastIndex keeps all sizes valid, so just the index range
    // is wrong.
    Append<uint16_t>(b, {0, 1, lastIndex, 0});
    return b;
}

// replace: {from, to} edits applied to the JSON text, to make broken variants.
std::string TriangleJson(const std::vector<std::pair<std::string, std::string>>& replace = {},
                         const std::vector<uint8_t>& buffer = TriangleBuffer()) {
    std::string j = R"({
  "asset": {"version": "2.0"},
  "scene": 0,
  "scenes": [{"nodes": [0]}],
  "nodes": [{"translation": [0, 0, 2], "children": [1]}, {"mesh": 0, "scale": [2, 2, 2]}],
  "meshes": [{"primitives": [{"attributes": {"POSITION": 0, "NORMAL": 1, "TEXCOORD_0": 2}, "indices": 3}]}],
  "accessors": [
    {"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3", "min": [0,0,0], "max": [1,1,0]},
    {"bufferView": 1, "componentType": 5126, "count": 3, "type": "VEC3"},
    {"bufferView": 2, "componentType": 5126, "count": 3, "type": "VEC2"},
    {"bufferView": 3, "componentType": 5123, "count": 3, "type": "SCALAR"}
  ],
  "bufferViews": [
    {"buffer": 0, "byteOffset": 0, "byteLength": 36},
    {"buffer": 0, "byteOffset": 36, "byteLength": 36},
    {"buffer": 0, "byteOffset": 72, "byteLength": 24},
    {"buffer": 0, "byteOffset": 96, "byteLength": 6}
  ],
  "buffers": [{"byteLength": 104, "uri": "data:application/octet-stream;base64,BUFFER"}]
})";
    // The search is case-sensitive, so it finds the placeholder and not "buffer" or "bufferView".
    // It runs before the edits, which therefore see the finished text.
    j.replace(j.find("BUFFER"), 6, Base64(buffer));
    // Each edit changes the first match only, in the text left by earlier edits. A search text
    // that no longer matches the template is reported, since the variant would otherwise stay
    // unbroken without notice.
    for (const auto& [from, to] : replace) {
        size_t at = j.find(from);
        if (at == std::string::npos) ADD_FAILURE() << "fixture edit not found: " << from;
        else j.replace(at, from.size(), to);
    }
    return j;
}

std::vector<uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

}  // namespace

TEST(GltfLoader, LoadsNodesIntoOurFrameWithGlUv) {
    std::string err;
    auto mesh = GltfLoader::LoadFromMemory(Bytes(TriangleJson()), "", &err);
    ASSERT_TRUE(mesh) << err;
    ASSERT_EQ(mesh->VertexCount(), 3u);
    ASSERT_EQ(mesh->TriangleCount(), 1u);
    // Child scale 2 then parent translation z + 2; X mirrored into our frame.
    EXPECT_EQ(mesh->positions[0], glm::vec3(0, 0, 2));
    // Local (1, 0, 0) scales to (2, 0, 0), moves to (2, 0, 2) and mirrors to (-2, 0, 2). These
    // values are exact in float, so plain equality works; a mirrored zero may be -0, which still
    // equals 0.
    EXPECT_EQ(mesh->positions[1], glm::vec3(-2, 0, 2));
    EXPECT_EQ(mesh->positions[2], glm::vec3(0, 2, 2));
    // The node's scale of 2 must not remain in the normal's length.
    EXPECT_NEAR(mesh->normals[0].z, 1.0f, 1e-6f);
    // glTF v runs down the image; GL's runs up.
    EXPECT_EQ(mesh->uv0[0], glm::vec2(0, 1));
    EXPECT_EQ(mesh->uv0[1], glm::vec2(1, 1));
    EXPECT_EQ(mesh->uv0[2], glm::vec2(0, 0.75f));
    // Still outward by our rule after the mirror.
    const auto& p = mesh->positions;
    const auto& i = mesh->indices;
    // The positions kept their order above, so the mirror has to be made up for in the indices.
    // Read as 0, 1, 2 the mirrored corners give a cross product with z = -4, against the normal;
    // swapping two indices gives +4.
    EXPECT_GT(glm::dot(glm::cross(p[i[1]] - p[i[0]], p[i[2]] - p[i[0]]), mesh->normals[0]), 0.0f);
    EXPECT_EQ(mesh->bounds.min, glm::vec3(-2, 0, 2));
    EXPECT_EQ(mesh->bounds.max, glm::vec3(0, 2, 2));
}

TEST(GltfLoader, ReadsFilesAndBuffersBesideThem) {
    namespace fs = std::filesystem;
    // The process id keeps test runs going on at the same time out of each other's folder.
    fs::path dir = fs::temp_directory_path() / ("gt_render_gltf_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    {
        // The inner scope closes the stream, so the bytes are on disk before the loader reads
        // them.
        std::ofstream bin(dir / "tri.bin", std::ios::binary);
        auto b = TriangleBuffer();
        bin.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    }
    auto withUri = [](const std::string& uri) {
        std::string json = TriangleJson();
        // Base64 text holds no quote, so the first one after "data:" ends the URI.
        size_t a = json.find("data:"), e = json.find('"', a);
        return json.replace(a, e - a, uri);
    };
    fs::create_directories(dir / "sub");
    std::ofstream(dir / "tri.gltf") << withUri("tri.bin");
    std::ofstream(dir / "sub" / "escape.gltf") << withUri("../tri.bin");
    std::string err;
    auto mesh = LoadGltf((dir / "tri.gltf").string(), &err);
    EXPECT_TRUE(mesh) << err;
    // The buffer exists, but outside the model's folder: refused all the same.
    EXPECT_FALSE(LoadGltf((dir / "sub" / "escape.gltf").string(), &err));
    // The wording matters: a plain "not found" error would also fail the load, without showing
    // that the path was refused for where it points.
    EXPECT_NE(err.find("outside"), std::string::npos) << err;
    auto missing = LoadGltf((dir / "nope.gltf").string(), &err);
    EXPECT_FALSE(missing);
    EXPECT_NE(err.find("nope.gltf"), std::string::npos);
    // The checks above are EXPECTs, so a failed one still reaches this cleanup.
    fs::remove_all(dir);
}

TEST(GltfLoader, HostileFilesFailWithAReason) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* expect;  // a piece of the error message
    };
    std::vector<uint8_t> glbHuge = Bytes("glTF");
    // After the magic come version, total length, chunk length and chunk type. The chunk claims
    // 0xFFFFFFF0 bytes; added to its start at byte 20 in 32 bits, that wraps to 4, which a
    // careless bounds check would accept.
    Append<uint32_t>(glbHuge, {2, 28, 0xFFFFFFF0u, 0x4E4F534Au});
    Append<uint32_t>(glbHuge, {0, 0});
    std::vector<uint8_t> glbShort = Bytes("glTF");
    Append<uint32_t>(glbShort, {2, 9999});
    // Edited rows start from the valid model and break one relation. A count of 3000 VEC3 needs
    // 36000 bytes from a 36-byte view; a view of 2400 bytes at 72 ends at 2472 in a 104-byte
    // buffer; the cycle row makes node 0 a child of its own child.
    const std::vector<Case> cases = {
        {"empty", {}, "empty"},
        {"not json", Bytes("hello there"), "parse"},
        {"count past view", Bytes(TriangleJson({{"\"count\": 3, \"type\": \"VEC3\", \"min\"", "\"count\": 3000, \"type\": \"VEC3\", \"min\""}})), "runs past its buffer view"},
        {"index out of range", Bytes(TriangleJson({}, TriangleBuffer(7))), "index 7 out of range"},
        {"view past buffer", Bytes(TriangleJson({{"\"byteOffset\": 72, \"byteLength\": 24", "\"byteOffset\": 72, \"byteLength\": 2400"}})), "runs past its buffer"},
        {"missing view", Bytes(TriangleJson({{"{\"bufferView\": 1,", "{\"bufferView\": 17,"}})), "no valid buffer view"},
        {"node cycle", Bytes(TriangleJson({{"{\"mesh\": 0, \"scale\": [2, 2, 2]}", "{\"mesh\": 0, \"children\": [0]}"}})), "cycle"},
        {"bad mesh index", Bytes(TriangleJson({{"{\"mesh\": 0,", "{\"mesh\": 5,"}})), "missing mesh"},
        {"no position", Bytes(TriangleJson({{"\"POSITION\": 0, ", ""}})), "POSITION"},
        {"external buffer without a folder", Bytes(TriangleJson({{"data:application/octet-stream;base64,", "x.bin#"}})), "x.bin"},
        {"glb huge chunk", glbHuge, "glb"},
        {"glb short", glbShort, "glb"},
        {"wrong components", Bytes(TriangleJson({{"\"count\": 3, \"type\": \"VEC2\"", "\"count\": 3, \"type\": \"SCALAR\""}})), "components"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh string for each row, so a message left by the previous one cannot satisfy the
        // checks.
        std::string err;
        auto mesh = GltfLoader::LoadFromMemory(c.bytes, "", &err);
        EXPECT_FALSE(mesh);
        EXPECT_FALSE(err.empty());
        EXPECT_NE(err.find(c.expect), std::string::npos) << err;
    }
}
