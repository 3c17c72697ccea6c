// End to end on a real GLES context (SDL's offscreen driver, Mesa): draw, read
// the pixels back, check colours and places. Skipped where no context exists.
#include <gtest/gtest.h>

#include <cstdlib>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Log.h"
#include "platform/render/GlWindow.h"
#include "platform/render/GpuContext.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"
#include "platform/render/Texture.h"

namespace {

constexpr int kW = 64, kH = 64;

class RendererGl : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);  // a set value (e.g. x11 under Xvfb) wins
        Log::SetEcho(false);
        GlWindowOptions o;
        o.width = kW;
        o.height = kH;
        o.hidden = true;
        o.vsync = false;
        window_ = GlWindow::Create(o, &error_).release();
        if (!window_) return;
        renderer_ = new Renderer();
        if (!renderer_->Init(&error_)) {
            delete renderer_;
            renderer_ = nullptr;
        }
    }
    static void TearDownTestSuite() {
        delete renderer_;
        delete window_;
        renderer_ = nullptr;
        window_ = nullptr;
    }
    void SetUp() override {
        if (!window_ || !renderer_) GTEST_SKIP() << "no GLES 3.0 context: " << error_;
        ASSERT_EQ(window_->DrawableWidth(), kW);
    }

    // Orthographic camera at z = -2 looking along +Z; the view is [-1, 1] square.
    void Begin() {
        Renderer& r = *renderer_;
        r.BeginFrame(kW, kH);
        r.SetClearColor({0, 0, 0, 1});
        r.SetCamera(glm::lookAtLH(glm::vec3(0, 0, -2), glm::vec3(0), glm::vec3(0, 1, 0)),
                    glm::orthoLH_NO(-1.0f, 1.0f, -1.0f, 1.0f, 0.1f, 10.0f), glm::vec3(0, 0, -2));
        r.SetLight({1, 0, 0}, glm::vec3(1.0f), glm::vec3(0.0f), glm::vec3(0.0f));
    }
    // Pixel at x from the left, y from the top.
    glm::ivec4 Px(int x, int y) {
        if (pixels_.empty()) {
            int w = 0, h = 0;
            EXPECT_TRUE(renderer_->ReadPixels(pixels_, &w, &h));
            EXPECT_EQ(w, kW);
            EXPECT_EQ(h, kH);
        }
        const uint8_t* p = &pixels_[(static_cast<size_t>(y) * kW + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
    void End() {
        renderer_->EndFrame();
        pixels_.clear();
    }

    // A 2 x 2 square facing the camera (the plane builder faces +Y).
    static glm::mat4 FacingCamera() { return glm::rotate(glm::mat4(1.0f), glm::radians(-90.0f), glm::vec3(1, 0, 0)); }

    static GlWindow* window_;
    static Renderer* renderer_;
    static std::string error_;
    std::vector<uint8_t> pixels_;
};

GlWindow* RendererGl::window_ = nullptr;
Renderer* RendererGl::renderer_ = nullptr;
std::string RendererGl::error_;

void ExpectNear(glm::ivec4 got, glm::ivec3 want, int tol, const char* what) {
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(got[k], want[k], tol) << what << " channel " << k;
}

}  // namespace

TEST_F(RendererGl, UnlitQuadFacingTheCameraIsDrawnInItsColour) {
    auto quad = Mesh::Create(MeshData::Plane({2, 2}));
    Material red(ShaderKind::Unlit, {1, 0, 0, 1});  // back-face culling on: winding must be right
    Begin();
    renderer_->Submit(*quad, red, FacingCamera());
    End();
    ExpectNear(Px(kW / 2, kH / 2), {255, 0, 0}, 2, "centre");
    ExpectNear(Px(1, 1), {255, 0, 0}, 2, "corner");
    // Seen from behind, the same quad is culled.
    Begin();
    renderer_->Submit(*quad, red, glm::rotate(glm::mat4(1.0f), glm::radians(90.0f), glm::vec3(1, 0, 0)));
    End();
    ExpectNear(Px(kW / 2, kH / 2), {0, 0, 0}, 2, "back face");
}

TEST_F(RendererGl, LitSphereIsBrighterOnTheLitSideAndNeverBlack) {
    auto sphere = Mesh::Create(MeshData::Sphere(0.9f, 48, 24));
    Material green(ShaderKind::Lit, {0.2f, 0.8f, 0.3f, 1});
    Begin();
    // Light travels +X (comes from the left); a dim ambient keeps the far side visible.
    renderer_->SetLight({1, 0, 0}, glm::vec3(1.0f), glm::vec3(0.2f), glm::vec3(0.2f));
    renderer_->Submit(*sphere, green, glm::mat4(1.0f));
    End();
    glm::ivec4 left = Px(kW / 2 - 20, kH / 2), centre = Px(kW / 2, kH / 2), right = Px(kW / 2 + 20, kH / 2);
    EXPECT_GT(centre.g, centre.r);
    EXPECT_GT(centre.g, centre.b);
    EXPECT_GT(left.g, centre.g);
    EXPECT_GT(centre.g, right.g);
    EXPECT_GT(right.g, 20) << "the night side went black";
    ExpectNear(Px(1, 1), {0, 0, 0}, 2, "outside the sphere");
}

TEST_F(RendererGl, TextureOrientationAndBaseMapOffset) {
    // Rows top-down as in an image file: red green / blue white.
    auto tex = Texture::FromPixels(2, 2, {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255},
                                   TextureWrap::Repeat);
    tex->SetMipmaps(false);
    auto quad = Mesh::Create(MeshData::Plane({2, 2}));
    Material m(ShaderKind::Unlit);
    m.SetTexture(Material::kBaseMap, tex);
    Begin();
    renderer_->Submit(*quad, m, FacingCamera());
    End();
    // Linear filtering blends everywhere but at texel centres: sample there.
    const int lo = kW / 4, hi = 3 * kW / 4;
    ExpectNear(Px(lo, lo), {255, 0, 0}, 12, "top left");
    ExpectNear(Px(hi, lo), {0, 255, 0}, 12, "top right");
    ExpectNear(Px(lo, hi), {0, 0, 255}, 12, "bottom left");
    ExpectNear(Px(hi, hi), {255, 255, 255}, 12, "bottom right");
    // Half a texture of offset in u swaps left and right (repeat wrap).
    m.SetTextureOffset(Material::kBaseMap, {0.5f, 0.0f});
    Begin();
    renderer_->Submit(*quad, m, FacingCamera());
    End();
    ExpectNear(Px(lo, lo), {0, 255, 0}, 12, "offset top left");
    ExpectNear(Px(hi, hi), {0, 0, 255}, 12, "offset bottom right");
    // Tiling 2 shows the whole texture in each half: the top-left quarter is now
    // the texture's full top row squeezed, so its left texel is at x = kW / 8.
    m.SetTextureOffset(Material::kBaseMap, {0.0f, 0.0f});
    m.SetTextureScale(Material::kBaseMap, {2.0f, 1.0f});
    Begin();
    renderer_->Submit(*quad, m, FacingCamera());
    End();
    ExpectNear(Px(kW / 8, lo), {255, 0, 0}, 12, "tiled first copy");
    ExpectNear(Px(kW / 2 + kW / 8, lo), {255, 0, 0}, 12, "tiled second copy");
}

TEST_F(RendererGl, SkyGradientAndUiInPixelsFromBottomLeft) {
    Begin();
    renderer_->DrawSky({0, 0, 1}, {1, 0, 0});
    // Bottom-left quarter, opaque green; then half-transparent white across the top strip.
    renderer_->SubmitUIImage({0, 0, kW / 2, kH / 2}, nullptr, {0, 0, 1, 1}, {0, 1, 0, 1});
    renderer_->SubmitUIImage({0, kH - 8, kW, 8}, nullptr, {0, 0, 1, 1}, {1, 1, 1, 0.5f});
    End();
    ExpectNear(Px(4, kH - 4), {0, 255, 0}, 2, "ui bottom-left");
    glm::ivec4 below = Px(kW - 4, kH - 12), top = Px(kW - 4, 20);
    EXPECT_GT(below.r, below.b) << "sky bottom should be red-ish";
    EXPECT_GT(top.b, top.r) << "sky top should be blue-ish";
    glm::ivec4 strip = Px(kW / 2, 2);
    EXPECT_NEAR(strip.g, 128, 8) << "white at half alpha over the sky";
}

TEST_F(RendererGl, RepeatedMeshMaterialPairsAreInstanced) {
    auto box = Mesh::Create(MeshData::Box(glm::vec3(0.2f)));
    Material a(ShaderKind::Lit, {1, 1, 0, 1}), b(ShaderKind::Lit, {0, 1, 1, 1});
    Begin();
    for (int i = 0; i < 3; ++i) renderer_->Submit(*box, a, glm::translate(glm::mat4(1.0f), {-0.6f + 0.6f * i, 0.5f, 0}));
    renderer_->Submit(*box, b, glm::translate(glm::mat4(1.0f), {0, -0.5f, 0}));
    renderer_->Submit(*box, a, glm::translate(glm::mat4(1.0f), {0.6f, -0.5f, 0}));
    const RenderStats& s = renderer_->EndFrame();
    EXPECT_EQ(s.meshItems, 5);
    EXPECT_EQ(s.drawCalls, 2);  // four boxes of a in one draw, one of b
    EXPECT_EQ(s.instancedBatches, 1);
    EXPECT_EQ(s.triangles, 5 * 12);
    // Every instance landed where its own matrix put it (faces seen edge-on to
    // the light get the wrapped quarter: about 64 of 255), with black between.
    pixels_.clear();
    for (int i = 0; i < 3; ++i) EXPECT_GT(Px(static_cast<int>((0.2f + 0.3f * i) * kW), kH / 4).r, 40) << "box " << i;
    EXPECT_LT(Px(static_cast<int>(0.35f * kW), kH / 4).r, 5) << "gap between boxes";
    EXPECT_GT(Px(kW / 2, 3 * kH / 4).b, 40);
    EXPECT_LT(Px(kW / 2, 3 * kH / 4).r, 5);
    EXPECT_GT(Px(static_cast<int>(0.8f * kW), 3 * kH / 4).r, 40);
}

// UI art gets mipmaps only once it is drawn smaller than its texels; a surface
// in the world always has them; an explicit choice is kept.
TEST_F(RendererGl, MipmapsOnlyWhereMinified) {
    struct Case { const char* what; glm::vec2 size; glm::vec4 uv; bool meshToo; bool mipmaps; };
    const Case cases[] = {
        {"1:1", {32, 32}, {0, 0, 1, 1}, false, false},
        {"magnified", {48, 40}, {0, 0, 1, 1}, false, false},
        {"half of it at 1:1", {16, 32}, {0, 0, 0.5f, 1}, false, false},
        {"narrower", {20, 32}, {0, 0, 1, 1}, false, true},
        {"shorter", {32, 31}, {0, 0, 1, 1}, false, true},
        {"on a mesh", {32, 32}, {0, 0, 1, 1}, true, true},
    };
    auto quad = Mesh::Create(MeshData::Plane({2, 2}));
    for (const Case& c : cases) {
        auto tex = Texture::FromPixels(32, 32, std::vector<uint8_t>(32 * 32 * 4, 200), TextureWrap::Clamp);
        tex->SetMipmapsWhenMinified();
        Material m(ShaderKind::Unlit);
        m.SetTexture(Material::kBaseMap, tex);
        Begin();
        renderer_->SubmitUIImage({4, 4, c.size.x, c.size.y}, tex.get(), c.uv, glm::vec4(1));
        if (c.meshToo) renderer_->Submit(*quad, m, FacingCamera());
        End();
        EXPECT_EQ(tex->Mipmaps(), c.mipmaps) << c.what;
    }
    auto fixed = Texture::FromPixels(32, 32, std::vector<uint8_t>(32 * 32 * 4, 200), TextureWrap::Clamp);
    fixed->SetMipmaps(false);
    Begin();
    renderer_->SubmitUIImage({4, 4, 8, 8}, fixed.get(), {0, 0, 1, 1}, glm::vec4(1));
    End();
    EXPECT_FALSE(fixed->Mipmaps()) << "turned off by its owner";
}

// Drawn much smaller than its texels, a fine checkerboard shows the mean of
// its texels: every level of the chain is there and averages the one above
// (an incomplete chain samples black), odd sides too.
TEST_F(RendererGl, MinifiedTextureShowsTheMeanOfItsTexels) {
    struct Case { int w, h; };
    const Case cases[] = {{64, 64}, {33, 17}, {1, 40}};
    for (const Case& c : cases) {
        std::vector<uint8_t> px(static_cast<size_t>(c.w) * c.h * 4, 255);
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x)
                if ((x + y) % 2) std::fill_n(&px[(static_cast<size_t>(y) * c.w + x) * 4], 3, uint8_t{0});
        auto tex = Texture::FromPixels(c.w, c.h, std::move(px), TextureWrap::Clamp);
        tex->SetMipmaps(true);
        Begin();
        renderer_->SubmitUIImage({8, 8, 8, 8}, tex.get(), {0, 0, 1, 1}, glm::vec4(1));
        End();
        const std::string what = std::to_string(c.w) + " x " + std::to_string(c.h);
        ExpectNear(Px(12, kH - 12), {128, 128, 128}, 24, what.c_str());  // the rect runs up from the bottom
    }
}

// A luminance-alpha texture (the font atlas: white with coverage in alpha) is
// sampled as (l, l, l, a), so a tint shows through in proportion to coverage,
// drawn at its size and minified from its mip levels alike; a maker that gives
// RGBA's byte count for it draws nothing.
TEST_F(RendererGl, LuminanceAlphaTextureTintsByItsCoverage) {
    struct Case { const char* what; bool mipmaps; glm::vec4 rect; };
    const Case cases[] = {{"at its size", false, {0, 0, 16, 16}}, {"minified", true, {0, 0, 4, 4}}};
    auto halfCoverage = [] {
        std::vector<uint8_t> la(16 * 16 * 2);
        for (size_t i = 0; i < la.size(); i += 2) la[i] = 255, la[i + 1] = 128;
        return la;
    };
    for (const Case& c : cases) {
        auto tex = Texture::Generated(16, 16, halfCoverage, TextureWrap::Clamp, nullptr, TexelFormat::LuminanceAlpha);
        ASSERT_TRUE(tex);
        tex->SetMipmaps(c.mipmaps);
        Begin();
        renderer_->SubmitUIImage(c.rect, tex.get(), {0, 0, 1, 1}, glm::vec4(1, 0.5f, 0, 1));
        End();
        // Over the black clear: the tint at half strength.
        ExpectNear(Px(1, kH - 2), {128, 64, 0}, 4, c.what);
    }
    auto rgbaBytes = Texture::Generated(
        16, 16, [] { return std::vector<uint8_t>(16 * 16 * 4, 255); }, TextureWrap::Clamp, nullptr,
        TexelFormat::LuminanceAlpha);
    Begin();
    renderer_->SubmitUIImage({0, 0, 16, 16}, rgbaBytes.get(), {0, 0, 1, 1}, glm::vec4(1));
    End();
    EXPECT_LT(Px(1, kH - 2).r, 200) << "not drawn white from the wrong bytes";
}

// What lies wholly outside the view is left out; anything reaching into it is
// drawn, whatever the mesh's own (possibly stale) bounds say.
TEST_F(RendererGl, MeshesWhollyOutsideTheViewAreCulled) {
    auto box = Mesh::Create(MeshData::Box(glm::vec3(0.4f)));
    MeshData stale = MeshData::Box(glm::vec3(0.4f));
    stale.bounds = {glm::vec3(50.0f), glm::vec3(51.0f)};  // claims to be far away
    auto staleBox = Mesh::Create(std::move(stale));
    Material m(ShaderKind::Unlit, {1, 1, 1, 1});
    struct Case { const char* what; const Mesh* mesh; glm::vec3 at; int culled; };
    const Case cases[] = {
        {"in the middle", box.get(), {0, 0, 0}, 0},
        {"straddling the right edge", box.get(), {1.1f, 0, 0}, 0},
        {"beyond the right edge", box.get(), {1.5f, 0, 0}, 1},
        {"below the view", box.get(), {0, -3, 0}, 1},
        {"behind the camera", box.get(), {0, 0, -5}, 1},
        {"beyond the far plane", box.get(), {0, 0, 20}, 1},
        {"stale bounds, in view", staleBox.get(), {0, 0, 0}, 0},
    };
    for (const Case& c : cases) {
        Begin();
        renderer_->Submit(*c.mesh, m, glm::translate(glm::mat4(1.0f), c.at));
        const RenderStats& s = renderer_->EndFrame();
        EXPECT_EQ(s.culled, c.culled) << c.what;
        EXPECT_EQ(s.drawCalls, 1 - c.culled) << c.what;
        EXPECT_EQ(s.meshItems, 1) << c.what;
        pixels_.clear();
        if (c.culled == 0 && c.at.x == 0) {
            EXPECT_GT(Px(kW / 2, kH / 2).r, 200) << c.what;
        }
    }
}

// An occluder hides only where its depth is sure to be written over the
// whole of its ball, and only for a camera whose rays leave one eye point.
TEST_F(RendererGl, OccludersAreHonouredOnlyWhereTheyCoverTheirBall) {
    auto ball = Mesh::Create(MeshData::Sphere(0.5f, 24, 12));
    auto box = Mesh::Create(MeshData::Box(glm::vec3(0.4f)));
    Material opaque(ShaderKind::Unlit, {1, 1, 1, 1}), glass(ShaderKind::UnlitTransparent, {1, 1, 1, 0.5f}),
        insideOut(ShaderKind::Unlit, {1, 1, 1, 1});
    insideOut.cull = CullMode::Front;
    const glm::mat4 planet = glm::scale(glm::translate(glm::mat4(1.0f), {0, 0, 6}), glm::vec3(4.0f));
    const glm::mat4 mirrored = glm::scale(planet, {-1, 1, 1});
    const glm::mat4 perspective = glm::perspectiveLH_NO(glm::radians(60.0f), 1.0f, 0.1f, 50.0f);
    const glm::mat4 orthographic = glm::orthoLH_NO(-4.0f, 4.0f, -4.0f, 4.0f, 0.1f, 50.0f);
    struct Case { const char* what; const Material* material; glm::mat4 model, projection; int occluded; };
    const Case cases[] = {
        {"opaque, seen in perspective", &opaque, planet, perspective, 1},
        {"transparent", &glass, planet, perspective, 0},
        {"drawn inside out", &insideOut, planet, perspective, 0},
        {"mirrored", &opaque, mirrored, perspective, 0},
        {"seen without perspective", &opaque, planet, orthographic, 0},
    };
    for (const Case& c : cases) {
        Renderer& r = *renderer_;
        r.BeginFrame(kW, kH);
        r.SetCamera(glm::lookAtLH(glm::vec3(0), glm::vec3(0, 0, 1), glm::vec3(0, 1, 0)), c.projection, glm::vec3(0));
        r.Submit(*ball, *c.material, c.model);
        r.SubmitOccluder(*ball, *c.material, c.model);
        r.Submit(*box, opaque, glm::translate(glm::mat4(1.0f), {0, 0, 9}));     // behind the ball
        r.Submit(*box, opaque, glm::translate(glm::mat4(1.0f), {0.3f, 0, 1}));  // in front of it
        const RenderStats& s = r.EndFrame();
        EXPECT_EQ(s.occluded, c.occluded) << c.what;
        EXPECT_EQ(s.culled, 0) << c.what;
    }
}

// A generated texture is made when first drawn, keeps no pixels once on the
// GPU, and is made again only when the context changes; a maker that gives the
// wrong number of bytes draws nothing and is not asked at every draw.
TEST_F(RendererGl, GeneratedTextureIsMadeWhenDrawnAndLetGo) {
    int made = 0;
    auto tex = Texture::Generated(
        2, 2,
        [&made] {
            ++made;
            return std::vector<uint8_t>{255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255};
        },
        TextureWrap::Clamp);
    ASSERT_TRUE(tex);
    tex->SetMipmaps(false);
    EXPECT_EQ(made, 0) << "nothing is made before it is drawn";
    for (int frame = 0; frame < 2; ++frame) {
        Begin();
        renderer_->SubmitUIImage({0, 0, kW, kH}, tex.get(), {0, 0, 1, 1}, glm::vec4(1));
        End();
        ExpectNear(Px(kW / 2, kH / 2), {255, 0, 0}, 2, "generated red");
    }
    EXPECT_EQ(made, 1);
    EXPECT_TRUE(tex->Pixels().empty()) << "the pixels live on the GPU";
    int asked = 0;
    auto wrong = Texture::Generated(4, 4, [&asked] { ++asked; return std::vector<uint8_t>(3); });
    ASSERT_TRUE(wrong);
    for (int frame = 0; frame < 2; ++frame) {
        Begin();
        renderer_->SubmitUIImage({0, 0, kW, kH}, wrong.get(), {0, 0, 1, 1}, glm::vec4(1));
        End();
    }
    EXPECT_EQ(asked, 1);
    // A new context generation (as after the window was rebuilt): made again
    // at the next bind.
    GpuContext::Closed();
    GpuContext::Opened();
    EXPECT_TRUE(tex->Bind(0));
    EXPECT_EQ(made, 2);
    EXPECT_TRUE(tex->Pixels().empty());
    EXPECT_FALSE(Texture::Generated(0, 4, [] { return std::vector<uint8_t>(); }));
    EXPECT_FALSE(Texture::Generated(4, 4, nullptr));
    // The renderer's programs belong to the old generation: the tests after
    // this one in the same process get a fresh window and renderer.
    TearDownTestSuite();
    SetUpTestSuite();
}

// A material showing one cell of an atlas page draws from a texture of that
// cell alone (the page is never made whole for it), and only where the mesh's
// uvs stay inside the cell; a cell that does not sit on whole texels, or a mesh
// whose uvs reach past it, draws from the whole page as before.
TEST_F(RendererGl, AtlasCellIsDrawnFromTheCellAlone) {
    // Rows top-down, 2 x 2 texel quadrants: red green / blue white.
    const glm::ivec3 red{255, 0, 0}, green{0, 255, 0}, blue{0, 0, 255}, white{255, 255, 255};
    int made = 0;
    auto page = Texture::Generated(4, 4, [&made, red, green, blue, white] {
        ++made;
        std::vector<uint8_t> px;
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) {
                const glm::ivec3 c = y < 2 ? (x < 2 ? red : green) : (x < 2 ? blue : white);
                px.insert(px.end(), {uint8_t(c.r), uint8_t(c.g), uint8_t(c.b), 255});
            }
        return px;
    });
    ASSERT_TRUE(page);
    page->SetMipmaps(false);
    auto quad = Mesh::Create(MeshData::Plane({2, 2}));
    MeshData twiceData = MeshData::Plane({2, 2});
    for (glm::vec2& uv : twiceData.uv0) uv *= 2.0f;
    auto twice = Mesh::Create(std::move(twiceData));
    ASSERT_TRUE(quad->UvWithinUnit());
    ASSERT_FALSE(twice->UvWithinUnit());
    Material m(ShaderKind::Unlit);
    m.SetTexture(Material::kBaseMap, page);
    m.SetTextureScale(Material::kBaseMap, {0.5f, 0.5f});
    struct Case { const char* what; glm::vec2 offset; const Mesh* mesh; glm::ivec3 topLeft, bottomRight; int made; };
    const Case cases[] = {
        {"top right cell", {0.5f, 0.5f}, quad.get(), green, green, 1},
        {"bottom left cell", {0.0f, 0.0f}, quad.get(), blue, blue, 2},
        {"top right again, kept", {0.5f, 0.5f}, quad.get(), green, green, 2},
        // uv 0..2 at tiling 0.5 spans the whole page, which is made for it.
        {"uvs past the cell", {0.0f, 0.0f}, twice.get(), red, white, 3},
    };
    for (const Case& c : cases) {
        m.SetTextureOffset(Material::kBaseMap, c.offset);
        Begin();
        renderer_->Submit(*c.mesh, m, FacingCamera());
        End();
        ExpectNear(Px(kW / 4, kH / 4), c.topLeft, 12, c.what);
        ExpectNear(Px(3 * kW / 4, 3 * kH / 4), c.bottomRight, 12, c.what);
        EXPECT_EQ(made, c.made) << c.what;
    }
    struct Off { const char* what; glm::vec4 st; };
    const Off none[] = {
        {"the whole page", {1, 1, 0, 0}},
        {"not on texel edges", {0.3f, 0.5f, 0, 0}},
        {"past the edge", {0.5f, 0.5f, 0.75f, 0}},
        {"mirrored", {-0.5f, 0.5f, 0.5f, 0}},
    };
    for (const Off& o : none) EXPECT_EQ(page->Region(o.st.x, o.st.y, o.st.z, o.st.w), nullptr) << o.what;
    const Texture* cell = page->Region(0.25f, 0.5f, 0.75f, 0.0f);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->Width(), 1);
    EXPECT_EQ(cell->Height(), 2);
}

TEST_F(RendererGl, AFrameLikeTheLastDrawnIsNotDrawnAgain) {
    auto quad = Mesh::Create(MeshData::Plane({2, 2}));
    Material m(ShaderKind::Unlit, {1, 0, 0, 1});
    auto frame = [&] {
        Begin();
        renderer_->Submit(*quad, m, FacingCamera());
        renderer_->SubmitUIImage({0, 0, 8, 8}, nullptr, {0, 0, 1, 1}, {0, 1, 0, 1});
        End();
        return renderer_->Stats();
    };
    renderer_->Invalidate();
    const RenderStats first = frame();
    EXPECT_TRUE(first.redrawn);
    const RenderStats again = frame();
    EXPECT_FALSE(again.redrawn) << "nothing changed";
    EXPECT_EQ(again.drawCalls, first.drawCalls) << "the figures are the drawn frame's";
    ExpectNear(Px(kW / 2, kH / 2), {255, 0, 0}, 2, "the framebuffer still holds it");
    // A value of the same material changes what it shows.
    m.color = {0, 0, 1, 1};
    EXPECT_TRUE(frame().redrawn);
    ExpectNear(Px(kW / 2, kH / 2), {0, 0, 255}, 2, "the new colour");
    EXPECT_FALSE(frame().redrawn);
    // Told the buffer is gone, it draws the same frame again.
    renderer_->Invalidate();
    EXPECT_TRUE(frame().redrawn);
}

// The UI's opaque full-screen image: what came before it is not drawn; a see-through
// one, or one short of an edge, leaves everything drawn.
TEST_F(RendererGl, AnOpaqueImageOverTheWholeScreenHidesWhatIsUnder) {
    auto quad = Mesh::Create(MeshData::Plane({2, 2}));
    Material red(ShaderKind::Unlit, {1, 0, 0, 1});
    struct Case {
        const char* name;
        glm::vec4 rect;
        float alpha;
        bool covers;
    };
    const Case cases[] = {
        {"whole screen", {0, 0, kW, kH}, 1.0f, true},
        {"past every edge", {-4, -4, kW + 8, kH + 8}, 1.0f, true},
        {"see-through", {0, 0, kW, kH}, 0.5f, false},
        {"short of the top", {0, 0, kW, kH - 1}, 1.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto frame = [&] {
            Begin();
            renderer_->DrawSky({0, 0, 1}, {0, 0, 1});
            renderer_->Submit(*quad, red, FacingCamera());
            renderer_->SubmitUIImage({0, 0, 8, 8}, nullptr, {0, 0, 1, 1}, {1, 1, 1, 1});  // under the cover
            renderer_->SubmitUIImage(c.rect, nullptr, {0, 0, 1, 1}, {0, 1, 0, c.alpha});
            renderer_->SubmitUIImage({kW - 8, kH - 8, 8, 8}, nullptr, {0, 0, 1, 1}, {1, 1, 1, 1});  // on top
            End();
        };
        frame();  // the flat colour's texture is uploaded by now, and known to be opaque
        renderer_->Invalidate();
        frame();
        const RenderStats& s = renderer_->Stats();
        if (c.covers) {
            EXPECT_EQ(s.drawCalls, 1) << "only the cover and what lies on it: one batch of the UI";
            ExpectNear(Px(kW / 2, kH / 2), {0, 255, 0}, 2, "the cover");
        } else {
            EXPECT_GT(s.drawCalls, 2) << "sky, mesh and UI";
            // Through the see-through one, or in the row the other leaves open.
            EXPECT_GT(Px(kW / 2, c.alpha < 1.0f ? kH / 2 : 0).r, 100) << "the mesh shows";
        }
        ExpectNear(Px(kW - 4, 4), {255, 255, 255}, 2, "the image on top");
    }
}

TEST_F(RendererGl, TexturesKnowWhetherEveryTexelIsOpaque) {
    auto opaque = Texture::FromPixels(2, 1, {10, 20, 30, 255, 40, 50, 60, 255});
    auto seeThrough = Texture::FromPixels(2, 1, {10, 20, 30, 255, 40, 50, 60, 254});
    ASSERT_TRUE(opaque && seeThrough);
    EXPECT_FALSE(opaque->Opaque()) << "not known before its upload";
    Begin();
    renderer_->SubmitUIImage({0, 0, 8, 8}, opaque.get(), {0, 0, 1, 1}, {1, 1, 1, 1});
    renderer_->SubmitUIImage({8, 0, 8, 8}, seeThrough.get(), {0, 0, 1, 1}, {1, 1, 1, 1});
    End();
    EXPECT_TRUE(opaque->Opaque());
    EXPECT_FALSE(seeThrough->Opaque());
}
