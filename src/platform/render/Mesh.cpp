/*
 * Keeps shared CPU mesh data and turns it into a vertex array, a vertex buffer and an index buffer
 * on demand. Bind is the way in: it calls Upload when the data or the context generation has
 * changed, and Upload first calls Release. SetData only marks the buffers stale and resets the
 * cached measurements. IndexType matches the data only after a successful Bind, while IndexCount
 * follows new data at once.
 */
#include "platform/render/Mesh.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <vector>

#include <GLES3/gl3.h>

#include "platform/core/Log.h"
#include "platform/render/GpuContext.h"
#include "platform/render/Occlusion.h"

namespace {

uint32_t NextId() {
    static std::atomic<uint32_t> next{1};
    return next++;
}

struct Vertex {
    float pos[3];
    float normal[3];
    float uv[2];
    uint8_t color[4];
};
static_assert(sizeof(Vertex) == 36);

// Adding 0.5 before truncating rounds to nearest: 0.5 gives 127.5 + 0.5 = 128.
uint8_t ToByte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

}  // namespace

// Null becomes an empty mesh, so data_ can be dereferenced without a check.
Mesh::Mesh(std::shared_ptr<const MeshData> data) : data_(data ? std::move(data) : std::make_shared<MeshData>()), id_(NextId()) {}

std::shared_ptr<Mesh> Mesh::Create(MeshData data) { return std::make_shared<Mesh>(std::make_shared<const MeshData>(std::move(data))); }

Mesh::~Mesh() { Release(); }

void Mesh::SetData(std::shared_ptr<const MeshData> data) {
    data_ = data ? std::move(data) : std::make_shared<MeshData>();
    dirty_ = true;
    vertexBoundsKnown_ = false;
    clearRadius_ = -1;
    uvWithinUnit_ = -1;
}

bool Mesh::UvWithinUnit() const {
    // An empty uv stream counts as within the unit square; a NaN does not, as it fails the
    // comparisons.
    if (uvWithinUnit_ < 0) {
        uvWithinUnit_ = std::all_of(data_->uv0.begin(), data_->uv0.end(), [](const glm::vec2& uv) {
            return uv.x >= 0.0f && uv.x <= 1.0f && uv.y >= 0.0f && uv.y <= 1.0f;
        });
    }
    return uvWithinUnit_ == 1;
}

const MeshBounds& Mesh::VertexBounds() const {
    if (!vertexBoundsKnown_) {
        vertexBounds_ = {};
        if (!data_->positions.empty()) {
            vertexBounds_.min = vertexBounds_.max = data_->positions[0];
            for (const glm::vec3& p : data_->positions) {
                vertexBounds_.min = glm::min(vertexBounds_.min, p);
                vertexBounds_.max = glm::max(vertexBounds_.max, p);
            }
        }
        vertexBoundsKnown_ = true;
    }
    return vertexBounds_;
}

float Mesh::ClearRadius() const {
    // The :: picks the free function; the plain name would find this method instead.
    if (clearRadius_ < 0) clearRadius_ = ::ClearRadius(*data_);
    return clearRadius_;
}

void Mesh::Release() const {
    // Names from another generation are forgotten without a GL call, so a mesh may be destroyed
    // after its context.
    if (generation_ == GpuContext::Current() && generation_ != 0) {
        if (vao_) glDeleteVertexArrays(1, &vao_);
        if (vbo_) glDeleteBuffers(1, &vbo_);
        if (ibo_) glDeleteBuffers(1, &ibo_);
    }
    vao_ = vbo_ = ibo_ = 0;
}

void Mesh::Upload() const {
    // Release must run before generation_ changes, or old names would look as if they belonged to
    // the current context.
    Release();
    // Cleared before validation, so bad data is logged once per upload attempt and not at every
    // Bind.
    dirty_ = false;
    generation_ = GpuContext::Current();
    const MeshData& d = *data_;
    std::string why;
    if (!d.Validate(&why)) {
        Log::Error("mesh " + std::to_string(id_) + " not drawn: " + why);
        return;
    }
    if (d.Empty()) return;
    std::vector<Vertex> verts(d.VertexCount());
    for (size_t i = 0; i < verts.size(); ++i) {
        Vertex& v = verts[i];
        std::memcpy(v.pos, &d.positions[i], sizeof v.pos);
        std::memcpy(v.normal, &d.normals[i], sizeof v.normal);
        std::memcpy(v.uv, &d.uv0[i], sizeof v.uv);
        glm::vec4 c = d.colors.empty() ? glm::vec4(1.0f) : d.colors[i];
        for (int k = 0; k < 4; ++k) v.color[k] = ToByte(c[k]);
    }
    glGenVertexArrays(1, &vao_);
    glBindVertexArray(vao_);
    glGenBuffers(1, &vbo_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(Vertex)), verts.data(), GL_STATIC_DRAW);
    const GLsizei stride = sizeof(Vertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, pos)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, uv)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(Vertex, color)));
    // A mat4 takes four locations, and divisor 1 advances them once per instance. Their pointers
    // must be set before drawing.
    for (int k = 0; k < 4; ++k) {
        glEnableVertexAttribArray(4 + k);
        glVertexAttribDivisor(4 + k, 1);
    }
    glGenBuffers(1, &ibo_);
    // The vertex array records this binding, so it must still be bound here.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    // 16-bit indices where they fit: half the bandwidth on phones.
    if (d.VertexCount() <= 65535) {
        // At most 65535 vertices means a top index of 65534, so narrowing loses nothing and 65535,
        // the fixed restart index, does not occur.
        std::vector<uint16_t> small(d.indices.begin(), d.indices.end());
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(small.size() * 2), small.data(), GL_STATIC_DRAW);
        indexType_ = GL_UNSIGNED_SHORT;
    } else {
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(d.indices.size() * 4), d.indices.data(), GL_STATIC_DRAW);
        indexType_ = GL_UNSIGNED_INT;
    }
    glBindVertexArray(0);
}

bool Mesh::Bind() const {
    if (!GpuContext::Alive()) return false;
    if (dirty_ || generation_ != GpuContext::Current()) {
        if (generation_ != GpuContext::Current()) vao_ = vbo_ = ibo_ = 0;
        Upload();
    }
    // Still zero after Upload when the data was invalid or empty.
    if (!vao_) return false;
    glBindVertexArray(vao_);
    return true;
}
