#pragma once
// glTF 2.0 (.gltf with data: or side-by-side buffers, or .glb) into one MeshData:
// every triangle primitive of every mesh reachable from the scene, moved by its
// node's world transform. Materials and images are not read: colours and
// textures come from our own Material.
//
// Conversions into our world: glTF is right-handed with -X right; we mirror X so
// +X is right and +Z stays forward, and flip the winding to keep it outward.
// Texture v is flipped to GL's (v = 0 at the bottom of the image).
//
// Every file is hostile until checked: each accessor range is checked against its
// buffer, limits are put on vertex counts and node depth, buffers may only be
// data: URIs or files inside the model's folder. Failures give nullopt and a
// readable *err; nothing throws.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/render/MeshData.h"

class GltfLoader {
public:
    static constexpr size_t kMaxVertices = 4u * 1024u * 1024u;
    static constexpr size_t kMaxIndices = 3u * kMaxVertices;
    static constexpr int kMaxNodeDepth = 64;

    static std::optional<MeshData> Load(const std::string& path, std::string* err);
    // baseDir: where relative buffer files are looked up ("" allows none).
    static std::optional<MeshData> LoadFromMemory(const std::vector<uint8_t>& bytes, const std::string& baseDir,
                                                  std::string* err);
};

inline std::optional<MeshData> LoadGltf(const std::string& path, std::string* err) {
    return GltfLoader::Load(path, err);
}
