// Materials: textures, offsets and tiling by property name, and the base map the
// shader reads through its fast path.
#include <gtest/gtest.h>

#include "platform/render/Material.h"
#include "platform/render/Texture.h"

namespace {
std::shared_ptr<Texture> Pixel(uint8_t r) { return Texture::FromPixels(1, 1, {r, 0, 0, 255}); }
}  // namespace

TEST(Material, TexturesOffsetsAndScalesByName) {
    Material m;
    auto a = Pixel(10), b = Pixel(20);
    EXPECT_EQ(m.GetTexture("_BaseMap"), nullptr);
    EXPECT_EQ(m.GetTextureOffset("_BaseMap"), glm::vec2(0));
    EXPECT_EQ(m.GetTextureScale("_Unknown"), glm::vec2(1));
    m.SetTexture("_BaseMap", a);
    m.SetTexture("_DetailMap", b);
    m.SetTextureOffset("_BaseMap", {0.25f, 0.5f});
    m.SetTextureScale("_BaseMap", {2, 3});
    m.SetTextureOffset("_DetailMap", {0.75f, 0});
    EXPECT_EQ(m.GetTexture("_BaseMap"), a);
    EXPECT_EQ(m.GetTexture("_DetailMap"), b);
    EXPECT_EQ(m.GetTextureOffset("_DetailMap"), glm::vec2(0.75f, 0));
    EXPECT_EQ(m.GetTextureScale("_DetailMap"), glm::vec2(1));
    // What the shader gets: tiling then offset, for _BaseMap only.
    EXPECT_EQ(m.BaseMap(), a.get());
    EXPECT_EQ(m.BaseMapTransform(), glm::vec4(2, 3, 0.25f, 0.5f));
    // An offset without a texture is kept (a scroll set before the texture arrives).
    m.SetTextureOffset("_Later", {1, 1});
    EXPECT_FALSE(m.HasTexture("_Later"));
    EXPECT_EQ(m.GetTextureOffset("_Later"), glm::vec2(1, 1));
    m.SetTexture("_BaseMap", nullptr);
    EXPECT_EQ(m.BaseMap(), nullptr);
    EXPECT_EQ(m.GetTextureOffset("_BaseMap"), glm::vec2(0.25f, 0.5f));
}

TEST(Material, CopiesAreNewMaterialsWithTheSameLook) {
    Material m(ShaderKind::LitTransparent, {0, 0, 1, 0.5f});
    m.SetTexture(Material::kBaseMap, Pixel(1));
    m.SetTextureOffset(Material::kBaseMap, {0.5f, 0});
    Material c = m;
    EXPECT_NE(c.Id(), m.Id());
    EXPECT_TRUE(c.Transparent());
    EXPECT_TRUE(c.Lit());
    EXPECT_EQ(c.BaseMap(), m.BaseMap());
    c.SetTextureOffset(Material::kBaseMap, {0, 0.5f});
    EXPECT_EQ(m.GetTextureOffset(Material::kBaseMap), glm::vec2(0.5f, 0));  // no sharing of slots
    uint32_t id = c.Id();
    c = m;
    EXPECT_EQ(c.Id(), id);
}

TEST(Texture, RejectsBadSizesAndImages) {
    std::string err;
    EXPECT_FALSE(Texture::FromPixels(2, 2, std::vector<uint8_t>(15), TextureWrap::Clamp, &err));
    EXPECT_FALSE(Texture::FromPixels(0, 4, {}, TextureWrap::Clamp, &err));
    EXPECT_FALSE(Texture::FromPixels(Texture::kMaxSize + 1, 1, {}, TextureWrap::Clamp, &err));
    EXPECT_FALSE(Texture::LoadPngFromMemory({}, &err));
    EXPECT_FALSE(Texture::LoadPngFromMemory({0x89, 'P', 'N', 'G', 1, 2, 3}, &err));
    // A PNG header claiming 100000 x 100000 pixels must not be decoded.
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                                0, 1, 0x86, 0xA0, 0, 1, 0x86, 0xA0, 8, 6, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_FALSE(Texture::LoadPngFromMemory(png, &err));
    EXPECT_FALSE(err.empty());
}
