/*
 * Turns a glTF file, JSON or binary, into one merged MeshData in our own frame. Load reads the
 * file and hands the bytes to LoadFromMemory, which checks a binary header, lets tinygltf parse
 * with the callbacks defined here, and picks the root nodes. Builder then walks the nodes depth
 * first, multiplying transforms on the way down, and has Reader copy out the vertex data and
 * indices of each triangle primitive. The parts gather in Builder::out. Builder and Reader write
 * to the same error string, and a false result travels straight up and ends the load.
 */
#include "platform/render/GltfLoader.h"

#include <cstring>
#include <functional>

#include <tiny_gltf.h>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/io/File.h"

namespace {

using tinygltf::Model;

// Handed to the callbacks as their user pointer. An empty baseDir means the model may not use
// external files: FsExists then reports nothing and FsRead refuses.
struct Fs {
    std::string baseDir;
};

bool FsExists(const std::string& path, void* user) {
    const Fs* fs = static_cast<const Fs*>(user);
    return !fs->baseDir.empty() && File::IsFile(path);
}

// No ~ or $VAR expansion: a URI is a path inside the model's folder, nothing more.
std::string FsExpand(const std::string& path, void*) { return path; }

// Both tests work on the path as text. With baseDir "models/a", "models/a/x.bin" is read, while
// "./x.bin" fails the prefix test. A name like "a..b.bin" is refused too, because ".." counts
// anywhere in the path. Messages are appended, since tinygltf may already have put others in the
// string.
bool FsRead(std::vector<unsigned char>* out, std::string* err, const std::string& path, void* user) {
    const Fs* fs = static_cast<const Fs*>(user);
    if (fs->baseDir.empty() || path.compare(0, fs->baseDir.size(), fs->baseDir) != 0 ||
        path.find("..") != std::string::npos) {
        if (err) *err += "buffer '" + path + "' lies outside the model's folder; refused\n";
        return false;
    }
    std::string why;
    auto bytes = File::ReadBytes(path, &why);
    if (!bytes) {
        if (err) *err += why + "\n";
        return false;
    }
    out->assign(bytes->begin(), bytes->end());
    return true;
}

bool FsWrite(std::string* err, const std::string&, const std::vector<unsigned char>&, void*) {
    if (err) *err += "writing is not allowed\n";
    return false;
}

// We draw with our own materials; skipping images keeps a hostile PNG out of the decoder.
bool SkipImage(tinygltf::Image*, const int, std::string*, std::string*, int, int, const unsigned char*, int, void*) {
    // Returning true reports the image as loaded, so a textured model still parses; the image
    // itself is left as it was.
    return true;
}

// The caller guarantees four readable bytes. memcpy is used because p need not be aligned.
uint32_t ReadU32(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;  // glb is little-endian, as every platform we ship on
}

// tinygltf trusts the chunk lengths; we check them first.
bool CheckGlbHeader(const std::vector<uint8_t>& b, std::string* err) {
    // 20 bytes are the 12-byte file header plus the 8-byte header of the first chunk, so the fixed
    // offsets read below all exist. The magic was already compared by the caller. Each failing
    // return uses the comma operator to set the message and yield false.
    if (b.size() < 20) return (*err = "glb: file too short for its header", false);
    if (ReadU32(b.data() + 4) != 2) return (*err = "glb: version " + std::to_string(ReadU32(b.data() + 4)) + " (only 2 is read)", false);
    if (ReadU32(b.data() + 8) != b.size()) return (*err = "glb: header length does not match the file size", false);
    // Held in 64 bits so the sum below cannot wrap: a length of 0xFFFFFFFF gives 4294967315, where
    // 32 bits would give 19 and pass.
    uint64_t jsonLen = ReadU32(b.data() + 12);
    if (ReadU32(b.data() + 16) != 0x4E4F534Au) return (*err = "glb: first chunk is not JSON", false);
    if (jsonLen == 0 || 20 + jsonLen > b.size()) return (*err = "glb: JSON chunk length runs past the end of the file", false);
    uint64_t at = 20 + jsonLen;
    // The second chunk is optional. With a JSON length of 100, a 120-byte file ends here and
    // passes, while one of 124 bytes has only half a chunk header and fails.
    if (at < b.size()) {
        if (at + 8 > b.size()) return (*err = "glb: truncated second chunk header", false);
        uint64_t binLen = ReadU32(b.data() + at);
        if (at + 8 + binLen > b.size()) return (*err = "glb: BIN chunk length runs past the end of the file", false);
    }
    return true;
}

// Copies accessor data out of the parsed model into plain vectors. It keeps a reference to the
// model, which must outlive it.
class Reader {
public:
    Reader(const Model& m, std::string* err) : m_(m), err_(err) {}

    bool Fail(const std::string& why) {
        *err_ = why;
        return false;
    }

    // Reads accessor `index` as `comps` floats per element (normalised integer
    // types become 0..1). Checks every offset against its buffer.
    bool Floats(int index, int comps, std::vector<float>& out, size_t* count, bool allowShorter = false) {
        const tinygltf::Accessor* a = nullptr;
        const uint8_t* base = nullptr;
        size_t stride = 0, elemSize = 0;
        int have = 0;
        if (!Locate(index, &a, &base, &stride, &elemSize, &have)) return false;
        // allowShorter accepts exactly one missing component, such as RGB where RGBA is expected.
        if (have != comps && !(allowShorter && have == comps - 1)) {
            return Fail("accessor " + std::to_string(index) + " has " + std::to_string(have) + " components, expected " +
                        std::to_string(comps));
        }
        // The fill value is what a missing last component keeps. Two RGB colours read as four
        // components give eight floats, with the fourth and eighth staying 1, so they are opaque.
        out.assign(a->count * comps, 1.0f);
        const int ct = a->componentType;
        // Bytes per component: three 16-bit values make a 6-byte element, so 6 / 3 = 2.
        const size_t cs = elemSize / have;
        for (size_t i = 0; i < a->count; ++i) {
            const uint8_t* p = base + i * stride;
            for (int c = 0; c < have; ++c) {
                float v = 0.0f;
                const uint8_t* q = p + c * cs;
                if (ct == TINYGLTF_COMPONENT_TYPE_FLOAT) {
                    // Offsets come from the file and may be unaligned for a float, hence memcpy.
                    std::memcpy(&v, q, 4);
                    // One NaN or infinity would spread through normals and transforms, so the
                    // whole load stops here.
                    if (!std::isfinite(v)) return Fail("accessor " + std::to_string(index) + " holds a non-finite number");
                } else if (ct == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE) {
                    v = *q / 255.0f;
                } else if (ct == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT) {
                    uint16_t s;
                    std::memcpy(&s, q, 2);
                    v = s / 65535.0f;
                } else {
                    return Fail("accessor " + std::to_string(index) + ": unsupported component type for vertex data");
                }
                out[i * comps + c] = v;
            }
        }
        *count = a->count;
        return true;
    }

    // Widens indices to 32 bits and checks each against the primitive's own vertex count: with 4
    // vertices, 3 is the largest allowed. SmoothNormals relies on this, as it indexes the
    // positions without checks.
    bool Indices(int index, size_t vertexCount, std::vector<uint32_t>& out) {
        const tinygltf::Accessor* a = nullptr;
        const uint8_t* base = nullptr;
        size_t stride = 0, elemSize = 0;
        int have = 0;
        if (!Locate(index, &a, &base, &stride, &elemSize, &have)) return false;
        if (have != 1) return Fail("index accessor " + std::to_string(index) + " is not scalar");
        out.resize(a->count);
        for (size_t i = 0; i < a->count; ++i) {
            const uint8_t* p = base + i * stride;
            uint32_t v = 0;
            switch (a->componentType) {
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: v = *p; break;
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: { uint16_t s; std::memcpy(&s, p, 2); v = s; break; }
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: std::memcpy(&v, p, 4); break;
                // Signed and float components get through Locate, which serves vertex data too, so
                // they are turned away here.
                default: return Fail("index accessor " + std::to_string(index) + " has a non-index component type");
            }
            if (v >= vertexCount)
                return Fail("index " + std::to_string(v) + " out of range (" + std::to_string(vertexCount) + " vertices)");
            out[i] = v;
        }
        return true;
    }

private:
    // Follows accessor to buffer view to buffer and proves that every element lies inside before
    // giving out a pointer. The outputs are set only on success, and then the count is at least 1.
    // The pointer leads into the model's own buffer.
    bool Locate(int index, const tinygltf::Accessor** acc, const uint8_t** base, size_t* stride, size_t* elemSize,
                int* comps) {
        if (index < 0 || static_cast<size_t>(index) >= m_.accessors.size())
            return Fail("accessor index " + std::to_string(index) + " out of range");
        const tinygltf::Accessor& a = m_.accessors[index];
        if (a.sparse.isSparse) return Fail("accessor " + std::to_string(index) + " is sparse (not supported)");
        // An empty accessor must stop here, because the end calculation below uses count - 1,
        // which would wrap at zero.
        if (a.count == 0) return Fail("accessor " + std::to_string(index) + " is empty");
        // The count comes from the file and sizes the callers' vectors, so it is capped before
        // anything is allocated.
        if (a.count > GltfLoader::kMaxIndices) return Fail("accessor " + std::to_string(index) + " is too large");
        if (a.bufferView < 0 || static_cast<size_t>(a.bufferView) >= m_.bufferViews.size())
            return Fail("accessor " + std::to_string(index) + " has no valid buffer view");
        const tinygltf::BufferView& bv = m_.bufferViews[a.bufferView];
        if (bv.buffer < 0 || static_cast<size_t>(bv.buffer) >= m_.buffers.size())
            return Fail("buffer view " + std::to_string(a.bufferView) + " has no valid buffer");
        const std::vector<unsigned char>& data = m_.buffers[bv.buffer].data;
        int cs = 0;
        switch (a.componentType) {
            case TINYGLTF_COMPONENT_TYPE_BYTE: case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: cs = 1; break;
            case TINYGLTF_COMPONENT_TYPE_SHORT: case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: cs = 2; break;
            case TINYGLTF_COMPONENT_TYPE_INT: case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: case TINYGLTF_COMPONENT_TYPE_FLOAT: cs = 4; break;
            default: return Fail("accessor " + std::to_string(index) + " has an unknown component type");
        }
        int n = 0;
        switch (a.type) {
            case TINYGLTF_TYPE_SCALAR: n = 1; break;
            case TINYGLTF_TYPE_VEC2: n = 2; break;
            case TINYGLTF_TYPE_VEC3: n = 3; break;
            case TINYGLTF_TYPE_VEC4: n = 4; break;
            default: return Fail("accessor " + std::to_string(index) + " is not a scalar or vector");
        }
        const size_t es = static_cast<size_t>(cs) * n;
        // A stride of 0 means tightly packed elements: three floats then step by 12 bytes.
        const size_t st = bv.byteStride ? bv.byteStride : es;
        // A stride below the element size would make elements overlap; 252 is the largest glTF
        // allows.
        if (st < es || st > 252) return Fail("buffer view " + std::to_string(a.bufferView) + " has a bad byte stride");
        const uint64_t viewEnd = static_cast<uint64_t>(bv.byteOffset) + bv.byteLength;
        if (viewEnd > data.size()) return Fail("buffer view " + std::to_string(a.bufferView) + " runs past its buffer");
        const uint64_t start = static_cast<uint64_t>(bv.byteOffset) + a.byteOffset;
        // The last element needs only its own size, not a full stride. Three 12-byte elements at
        // stride 16 end at 2 * 16 + 12 = 44, so a 44-byte view is enough although 3 * 16 is 48.
        const uint64_t end = start + static_cast<uint64_t>(st) * (a.count - 1) + es;
        if (end > viewEnd) return Fail("accessor " + std::to_string(index) + " runs past its buffer view");
        *acc = &a;
        *base = data.data() + start;
        *stride = st;
        *elemSize = es;
        *comps = n;
        return true;
    }

    const Model& m_;
    std::string* err_;
};

// A full matrix takes precedence over separate translation, rotation and scale. A node with none
// of them gets the identity.
glm::mat4 NodeMatrix(const tinygltf::Node& n) {
    if (n.matrix.size() == 16) {
        glm::mat4 m;
        // glTF and glm both store matrices by column, so the values are copied in order.
        for (int i = 0; i < 16; ++i) glm::value_ptr(m)[i] = static_cast<float>(n.matrix[i]);
        return m;
    }
    glm::mat4 t(1.0f), r(1.0f), s(1.0f);
    if (n.translation.size() == 3) t[3] = glm::vec4(n.translation[0], n.translation[1], n.translation[2], 1.0);
    if (n.rotation.size() == 4) {
        // glTF stores a quaternion as x, y, z, w, but this constructor takes w first.
        glm::quat q(static_cast<float>(n.rotation[3]), static_cast<float>(n.rotation[0]),
                    static_cast<float>(n.rotation[1]), static_cast<float>(n.rotation[2]));
        float len = glm::length(q);
        // Normalising keeps a rotation of the wrong length from scaling the model. One near zero
        // has no direction and leaves r as the identity.
        if (len > 1e-6f) r = glm::mat4_cast(q / len);
    }
    if (n.scale.size() == 3) s = glm::scale(glm::mat4(1.0f), glm::vec3(n.scale[0], n.scale[1], n.scale[2]));
    // Applied right to left: scale, then rotation, then translation.
    return t * r * s;
}

// Collects a whole model in out. One instance serves all the roots, so the vertex, index and visit
// limits apply to their sum.
class Builder {
public:
    Builder(const Model& m, std::string* err) : m_(m), err_(err), reader_(m, err) {}

    // Visits a node and then its children, and stops at the first failure. A mesh named by several
    // nodes is read and merged once for each, every time with that node's transform.
    bool Node(int index, const glm::mat4& parent, int depth) {
        if (index < 0 || static_cast<size_t>(index) >= m_.nodes.size())
            return Fail("node index " + std::to_string(index) + " out of range");
        if (depth > GltfLoader::kMaxNodeDepth) return Fail("node hierarchy deeper than " + std::to_string(GltfLoader::kMaxNodeDepth) + " (a cycle?)");
        // The depth limit alone does not bound the work. If each node lists the next one twice, 17
        // levels already make 2^17 = 131072 visits.
        if (++visits_ > 100000) return Fail("too many node visits (a cycle?)");
        const tinygltf::Node& n = m_.nodes[index];
        glm::mat4 world = parent * NodeMatrix(n);
        // Tested after the multiplication, since finite inputs can still overflow: nested scales
        // of 1e30 and 1e30 exceed what a float holds.
        for (int k = 0; k < 16; ++k)
            if (!std::isfinite(glm::value_ptr(world)[k])) return Fail("node " + std::to_string(index) + " has a non-finite transform");
        // A mesh index of -1 means the node only carries a transform, which its children still
        // inherit.
        if (n.mesh >= 0) {
            if (static_cast<size_t>(n.mesh) >= m_.meshes.size()) return Fail("node " + std::to_string(index) + " names a missing mesh");
            for (const tinygltf::Primitive& p : m_.meshes[n.mesh].primitives)
                if (!Primitive(p, world)) return false;
        } else if (n.mesh < -1) {
            return Fail("node " + std::to_string(index) + " has a bad mesh index");
        }
        for (int c : n.children)
            if (!Node(c, world, depth + 1)) return false;
        return true;
    }

    MeshData out;

private:
    bool Fail(const std::string& why) {
        *err_ = why;
        return false;
    }

    bool Primitive(const tinygltf::Primitive& p, const glm::mat4& world) {
        // A mode of -1 is unset and taken as triangles. Strips and fans are skipped along with
        // points and lines.
        if (p.mode != TINYGLTF_MODE_TRIANGLES && p.mode != -1) {
            skipped_++;
            return true;  // points and lines have no place in our look
        }
        auto pos = p.attributes.find("POSITION");
        if (pos == p.attributes.end()) return Fail("a primitive has no POSITION");
        MeshData part;
        // n is the POSITION count, which the other attributes must match; k receives the count of
        // each of those.
        size_t n = 0, k = 0;
        if (!reader_.Floats(pos->second, 3, f_, &n)) return false;
        if (out.VertexCount() + n > GltfLoader::kMaxVertices) return Fail("the model has more than " + std::to_string(GltfLoader::kMaxVertices) + " vertices");
        part.positions.resize(n);
        // Relies on glm::vec3 being three packed floats. The copy must come before the next Floats
        // call, which overwrites f_.
        std::memcpy(part.positions.data(), f_.data(), n * sizeof(glm::vec3));
        if (auto it = p.attributes.find("NORMAL"); it != p.attributes.end()) {
            if (!reader_.Floats(it->second, 3, f_, &k)) return false;
            if (k != n) return Fail("NORMAL count differs from POSITION count");
            part.normals.resize(n);
            std::memcpy(part.normals.data(), f_.data(), n * sizeof(glm::vec3));
        }
        // Missing coordinates become zeros, so uv0 has one entry per vertex either way.
        part.uv0.assign(n, glm::vec2(0.0f));
        if (auto it = p.attributes.find("TEXCOORD_0"); it != p.attributes.end()) {
            if (!reader_.Floats(it->second, 2, f_, &k)) return false;
            if (k != n) return Fail("TEXCOORD_0 count differs from POSITION count");
            // glTF puts v = 0 at the top of the image and GL at the bottom, so 0.25 becomes 0.75.
            for (size_t i = 0; i < n; ++i) part.uv0[i] = {f_[2 * i], 1.0f - f_[2 * i + 1]};
        }
        if (auto it = p.attributes.find("COLOR_0"); it != p.attributes.end()) {
            if (!reader_.Floats(it->second, 4, f_, &k, true)) return false;
            if (k != n) return Fail("COLOR_0 count differs from POSITION count");
            part.colors.resize(n);
            std::memcpy(part.colors.data(), f_.data(), n * sizeof(glm::vec4));
        }
        // Indices count from this primitive's first vertex. Without an index accessor the vertices
        // are taken in order, three to a triangle.
        if (p.indices >= 0) {
            if (!reader_.Indices(p.indices, n, part.indices)) return false;
        } else {
            part.indices.resize(n);
            for (size_t i = 0; i < n; ++i) part.indices[i] = static_cast<uint32_t>(i);
        }
        if (part.indices.size() % 3 != 0) return Fail("a triangle primitive's index count is not a multiple of 3");
        if (out.indices.size() + part.indices.size() > GltfLoader::kMaxIndices) return Fail("the model has too many indices");
        if (part.normals.empty()) SmoothNormals(part);
        // Runs for normals from the file and for computed ones. A zero sum, from an unused vertex
        // or a triangle without area, would divide by zero and gets straight up instead.
        for (glm::vec3& nrm : part.normals) {
            float len = glm::length(nrm);
            nrm = len > 1e-12f ? nrm / len : glm::vec3(0, 1, 0);
        }
        // glTF's counter-clockwise front faces already satisfy our outward rule in
        // its own coordinates. Mirroring X into our frame, and any mirroring node,
        // are undone by Merge's winding swap for transforms with a negative determinant.
        glm::mat4 toOurs = glm::scale(glm::mat4(1.0f), glm::vec3(-1, 1, 1)) * world;
        // The mirror stands on the left of world, so it acts last: a point that the nodes place at
        // (2, 3, 4) arrives at (-2, 3, 4).
        out.Merge(part, toOurs);
        return true;
    }

    // Adds each triangle's normal to its three corners. The cross product is left unnormalised:
    // its length is twice the triangle's area, so large faces weigh more. Corners are smoothed
    // only where they share an index, and the caller brings the sums to unit length.
    static void SmoothNormals(MeshData& m) {
        m.normals.assign(m.positions.size(), glm::vec3(0.0f));
        for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
            uint32_t a = m.indices[t], b = m.indices[t + 1], c = m.indices[t + 2];
            glm::vec3 n = glm::cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]);
            m.normals[a] += n;
            m.normals[b] += n;
            m.normals[c] += n;
        }
    }

    const Model& m_;
    std::string* err_;
    Reader reader_;
    // Scratch buffer for one attribute at a time, kept between primitives to reuse its memory.
    std::vector<float> f_;
    int visits_ = 0;
    int skipped_ = 0;
};

}  // namespace

std::optional<MeshData> GltfLoader::Load(const std::string& path, std::string* err) {
    std::string scratch;
    if (!err) err = &scratch;
    auto bytes = File::ReadBytes(path, err);
    if (!bytes) {
        *err = "glTF '" + path + "': " + *err;
        return std::nullopt;
    }
    const size_t slash = path.find_last_of('/');
    // Buffers named by the model are looked up beside it: "models/a/x.gltf" gives "models/a", and
    // a bare file name gives the current folder.
    const std::string dir = slash == std::string::npos ? "." : path.substr(0, slash);
    auto mesh = LoadFromMemory(*bytes, dir, err);
    // LoadFromMemory knows no file name, so the path is put in front of its message here.
    if (!mesh) *err = "glTF '" + path + "': " + *err;
    return mesh;
}

std::optional<MeshData> GltfLoader::LoadFromMemory(const std::vector<uint8_t>& bytes, const std::string& baseDir,
                                                   std::string* err) {
    std::string scratch;
    if (!err) err = &scratch;
    if (bytes.empty()) {
        *err = "empty file";
        return std::nullopt;
    }
    // Only the magic decides the format; anything without it is parsed as JSON text.
    const bool glb = bytes.size() >= 4 && std::memcmp(bytes.data(), "glTF", 4) == 0;
    if (glb && !CheckGlbHeader(bytes, err)) return std::nullopt;
    // tinygltf takes the length as an unsigned int, and the casts below would cut off a larger
    // one.
    if (bytes.size() > 0xFFFFFFFFu) {
        *err = "file too large";
        return std::nullopt;
    }

    // The callbacks receive the address of fs, so it has to live until parsing is done.
    Fs fs{baseDir};
    tinygltf::TinyGLTF loader;
    loader.SetFsCallbacks(tinygltf::FsCallbacks{FsExists, FsExpand, FsRead, FsWrite, &fs});
    loader.SetImageLoader(SkipImage, nullptr);
    Model model;
    std::string tgErr, tgWarn;
    bool ok = false;
    // Exceptions thrown while parsing become an ordinary error message, and the caller sees an
    // empty result.
    try {
        if (glb)
            ok = loader.LoadBinaryFromMemory(&model, &tgErr, &tgWarn, bytes.data(), static_cast<unsigned>(bytes.size()), baseDir);
        else
            ok = loader.LoadASCIIFromString(&model, &tgErr, &tgWarn, reinterpret_cast<const char*>(bytes.data()),
                                            static_cast<unsigned>(bytes.size()), baseDir);
    } catch (const std::exception& e) {
        tgErr = e.what();
        ok = false;
    } catch (...) {
        tgErr = "unreadable glTF";
        ok = false;
    }
    if (!ok) {
        while (!tgErr.empty() && (tgErr.back() == '\n' || tgErr.back() == ' ')) tgErr.pop_back();
        *err = tgErr.empty() ? "not a valid glTF file" : tgErr;
        return std::nullopt;
    }

    // Builder refers to model instead of copying it, so model must stay in place until the walk
    // ends.
    Builder b(model, err);
    std::vector<int> roots;
    if (!model.scenes.empty()) {
        // Without a default scene, the first one is used.
        int s = model.defaultScene >= 0 ? model.defaultScene : 0;
        if (static_cast<size_t>(s) >= model.scenes.size()) {
            *err = "default scene " + std::to_string(s) + " out of range";
            return std::nullopt;
        }
        roots = model.scenes[s].nodes;
    } else {
        // With no scenes, the roots are the nodes that no other node lists as a child. If node 0
        // lists 1 and node 2 stands alone, the roots are 0 and 2. Nodes that form a closed ring
        // have no root and are not visited. Bad child indices are passed over here and rejected by
        // Node when it reaches them.
        std::vector<bool> child(model.nodes.size(), false);
        for (const auto& n : model.nodes)
            for (int c : n.children)
                if (c >= 0 && static_cast<size_t>(c) < child.size()) child[c] = true;
        for (size_t i = 0; i < model.nodes.size(); ++i)
            if (!child[i]) roots.push_back(static_cast<int>(i));
    }
    for (int r : roots)
        if (!b.Node(r, glm::mat4(1.0f), 0)) return std::nullopt;
    // Also the end for a model holding only skipped primitives or nodes without meshes.
    if (b.out.Empty()) {
        *err = "no triangles in the model";
        return std::nullopt;
    }
    std::string why;
    if (!b.out.Validate(&why)) {
        *err = "merged mesh is inconsistent: " + why;
        return std::nullopt;
    }
    // out is a member of b, not a local variable, so without std::move the whole mesh would be
    // copied.
    return std::move(b.out);
}
