#pragma once
// Ball materials for small test scenes. The game's material files come from
// a content tool that may not have run in a test build, and the skin code
// only ever writes a texture and an offset, so a blank material per path
// serves; Assets caches it, so the test and the scene share one object.
#include <memory>
#include <string>

#include "platform/core/Assets.h"
#include "platform/render/Material.h"

// Call after GameWorld is built (it registers the real loaders).
inline void UseBlankMaterials() {
    Assets::RegisterLoader<Material>(
        [](const std::string&, std::string*) { return std::make_shared<Material>(); });
}

inline std::shared_ptr<Material> BlankMaterial(const std::string& path) { return Assets::Load<Material>(path); }
