/*
 * Stores texture slots by property name and gives materials their ids. Setters reach a slot
 * through Make, which creates it on first use; getters go through Find, which creates nothing, and
 * fall back to defaults when it returns null. The base map lives in its own member outside slots_,
 * so both Find overloads test for its name first.
 */
#include "platform/render/Material.h"

#include <atomic>

#include "platform/render/Texture.h"

namespace {
// Ids start at 1, and the atomic counter keeps them distinct when materials are made on several
// threads.
uint32_t NextId() {
    static std::atomic<uint32_t> next{1};
    return next++;
}
}  // namespace

Material::Material() : id_(NextId()) {}

Material::Material(ShaderKind kind, glm::vec4 c) : shader(kind), color(c), id_(NextId()) {}

// Fields are listed by hand here and in operator=, so a new field must be added to both. Textures
// are shared with the source, not duplicated.
Material::Material(const Material& o)
    : shader(o.shader), color(o.color), emission(o.emission), specular(o.specular), shininess(o.shininess),
      cull(o.cull), renderOrder(o.renderOrder), slots_(o.slots_), baseMap_(o.baseMap_), id_(NextId()) {}

Material& Material::operator=(const Material& o) {
    if (this != &o) {
        shader = o.shader;
        color = o.color;
        emission = o.emission;
        specular = o.specular;
        shininess = o.shininess;
        cull = o.cull;
        renderOrder = o.renderOrder;
        slots_ = o.slots_;
        baseMap_ = o.baseMap_;
    }
    return *this;  // keeps its own id: still the same material object
}

Material::Slot* Material::Find(std::string_view name) {
    if (name == kBaseMap) return &baseMap_;
    auto it = slots_.find(name);
    return it == slots_.end() ? nullptr : &it->second;
}

const Material::Slot* Material::Find(std::string_view name) const {
    if (name == kBaseMap) return &baseMap_;
    auto it = slots_.find(name);
    return it == slots_.end() ? nullptr : &it->second;
}

// An offset or scale set before the texture creates a slot with a null texture, and a later
// SetTexture leaves those values alone.
Material::Slot& Material::Make(std::string_view name) {
    if (Slot* s = Find(name)) return *s;
    return slots_.emplace(std::string(name), Slot{}).first->second;
}

void Material::SetTexture(std::string_view name, std::shared_ptr<Texture> texture) { Make(name).texture = std::move(texture); }

std::shared_ptr<Texture> Material::GetTexture(std::string_view name) const {
    const Slot* s = Find(name);
    return s ? s->texture : nullptr;
}

bool Material::HasTexture(std::string_view name) const {
    const Slot* s = Find(name);
    return s && s->texture;
}

void Material::SetTextureOffset(std::string_view name, glm::vec2 offset) { Make(name).offset = offset; }

glm::vec2 Material::GetTextureOffset(std::string_view name) const {
    const Slot* s = Find(name);
    return s ? s->offset : glm::vec2(0.0f);
}

void Material::SetTextureScale(std::string_view name, glm::vec2 scale) { Make(name).scale = scale; }

glm::vec2 Material::GetTextureScale(std::string_view name) const {
    const Slot* s = Find(name);
    return s ? s->scale : glm::vec2(1.0f);
}
