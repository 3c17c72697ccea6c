#pragma once
// A drawable mesh: shared CPU data plus GPU buffers made on the first draw with
// a live context (so headless code and tests can make meshes freely).
// Vertex layout: position (location 0), normal (1), uv0 (2), colour RGBA8 (3);
// locations 4..7 are left for the renderer's per-instance model matrix.
#include <cstdint>
#include <memory>

#include "platform/render/MeshData.h"

class Mesh {
public:
    explicit Mesh(std::shared_ptr<const MeshData> data);
    static std::shared_ptr<Mesh> Create(MeshData data);
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;
    ~Mesh();

    const MeshData& Data() const { return *data_; }
    // Replaces the data; buffers are rebuilt at the next draw.
    void SetData(std::shared_ptr<const MeshData> data);
    const MeshBounds& Bounds() const { return data_->bounds; }
    // The box around every vertex, computed from the positions once (what the
    // renderer culls with, whether or not the data's own bounds are current).
    const MeshBounds& VertexBounds() const;
    // The distance from the mesh's origin to its nearest triangle (worked out
    // once): the ball it holds if it is closed around its origin.
    float ClearRadius() const;
    uint32_t Id() const { return id_; }
    // Whether every uv lies within [0, 1], so that a cell of an atlas can be
    // drawn from a texture of the cell alone (worked out once).
    bool UvWithinUnit() const;

    // GL only: binds the vertex array, uploading first if needed. False without
    // a live context or with nothing to draw.
    bool Bind() const;
    int IndexCount() const { return static_cast<int>(data_->indices.size()); }
    // GL_UNSIGNED_SHORT or GL_UNSIGNED_INT, as uploaded.
    unsigned IndexType() const { return indexType_; }

private:
    void Upload() const;
    void Release() const;

    std::shared_ptr<const MeshData> data_;
    uint32_t id_;
    mutable unsigned vao_ = 0, vbo_ = 0, ibo_ = 0;
    mutable unsigned indexType_ = 0;
    mutable uint32_t generation_ = 0;
    mutable bool dirty_ = true;
    mutable MeshBounds vertexBounds_;
    mutable bool vertexBoundsKnown_ = false;
    mutable float clearRadius_ = -1;  // negative until worked out
    mutable int8_t uvWithinUnit_ = -1;  // -1 until worked out
};
