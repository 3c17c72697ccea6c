#pragma once
// How a mesh looks: which shader, a colour, textures by property name with
// their offset and tiling. The shaders read "_BaseMap" as
// colour = texture(_BaseMap, uv * tiling + offset) * color * vertex colour.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include <glm/glm.hpp>

class Texture;

enum class ShaderKind { Lit, Unlit, LitTransparent, UnlitTransparent };
enum class CullMode { Back, Front, Off };

class Material {
public:
    static constexpr const char* kBaseMap = "_BaseMap";

    Material();
    explicit Material(ShaderKind kind, glm::vec4 color = glm::vec4(1.0f));
    // A copy is a new material (its own id), as a cloned material would be.
    Material(const Material& other);
    Material& operator=(const Material& other);

    ShaderKind shader = ShaderKind::Lit;
    glm::vec4 color{1.0f};
    // Adds color * emission on top of the lighting: glowing coins, lamps.
    float emission = 0.0f;
    // Highlight strength 0..1 and its tightness; off by default for the soft look.
    float specular = 0.0f;
    float shininess = 32.0f;
    CullMode cull = CullMode::Back;
    // Lower draws first among transparent items of the same distance band, and
    // opaque items sort by it before anything else.
    int renderOrder = 0;

    bool Transparent() const { return shader == ShaderKind::LitTransparent || shader == ShaderKind::UnlitTransparent; }
    bool Lit() const { return shader == ShaderKind::Lit || shader == ShaderKind::LitTransparent; }

    void SetTexture(std::string_view name, std::shared_ptr<Texture> texture);
    // Null when the property has no texture.
    std::shared_ptr<Texture> GetTexture(std::string_view name) const;
    bool HasTexture(std::string_view name) const;
    void SetTextureOffset(std::string_view name, glm::vec2 offset);
    glm::vec2 GetTextureOffset(std::string_view name) const;  // (0, 0) when unset
    void SetTextureScale(std::string_view name, glm::vec2 scale);
    glm::vec2 GetTextureScale(std::string_view name) const;   // (1, 1) when unset

    // The base map without a string lookup, for the renderer's hot loop.
    const Texture* BaseMap() const { return baseMap_.texture.get(); }
    glm::vec4 BaseMapTransform() const { return {baseMap_.scale, baseMap_.offset}; }

    uint32_t Id() const { return id_; }

private:
    struct Slot {
        std::shared_ptr<Texture> texture;
        glm::vec2 offset{0.0f};
        glm::vec2 scale{1.0f};
    };
    Slot* Find(std::string_view name);
    const Slot* Find(std::string_view name) const;
    Slot& Make(std::string_view name);

    std::map<std::string, Slot, std::less<>> slots_;
    Slot baseMap_;
    uint32_t id_;
};
