#pragma once
// The frame's drawing, on one GL context. It knows meshes, materials, textures
// and fonts, never scene objects: the scene walks its components and feeds this.
//
// Shader model (all GLSL ES 3.00):
//  - Lit meshes: albedo = _BaseMap(uv * tiling + offset) * colour * vertex colour.
//    One directional light with a wrapped (half-Lambert, squared) diffuse so the
//    far side of the planet fades instead of going black, a hemisphere ambient
//    (sky colour from above, ground colour from below), a faint sky-tinted rim
//    for readable silhouettes, optional Blinn specular (a program of its own, used
//    only by materials that have it), plus colour * emission.
//  - Unlit meshes: albedo * (1 + emission).
//  - Transparent kinds use the same shading with alpha blending, no depth writes,
//    drawn back to front after the opaque pass.
//  - Sky: a full-screen gradient at the far plane, drawn after the opaque meshes
//    so that the depth test leaves out the pixels they cover.
//  - Billboards: soft round spots (particles, blob shadows) and the font atlas
//    (world text), facing the camera (shadows lie on their ground plane).
//  - UI: pixels with origin bottom-left, texture * colour, in submission order.
//    An opaque image over the whole screen hides what is under it: the world
//    and the UI before it are then not drawn at all.
// Colours are plain display values (no sRGB conversion), as picked by designers.
//
// World space is left-handed (Y up, +Z forward, +X right); build matrices with
// glm::lookAtLH and glm::perspectiveLH_NO. Outward triangles have
// cross(b - a, c - a) along the outward normal, which the screen sees clockwise.
//
// Frame order: BeginFrame, SetCamera, SetLight, then DrawSky and Submit* in any
// order, then EndFrame, which draws: opaque meshes (those in view and not
// behind an occluder, sorted by render order, shader, material, mesh; repeated
// mesh+material pairs instanced), sky, blob shadows, transparent meshes (far to
// near), world text, particles, UI. Meshes, materials, textures and fonts
// passed to Submit* must live until EndFrame.
// After warm-up a frame allocates nothing: every queue keeps its capacity.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/Occlusion.h"

class Font;
class Material;
class Mesh;
class ShaderProgram;
class Texture;

struct RenderStats {
    int drawCalls = 0;
    int triangles = 0;
    int meshItems = 0;        // Submit calls
    int instancedBatches = 0; // draws that carried more than one instance
    int culled = 0;           // mesh items wholly outside the view, not drawn
    int occluded = 0;         // opaque mesh items wholly behind an occluder, not drawn
    int replacedGlyphs = 0;   // characters of text the font could not draw, shown as '?'
    // False when the frame held exactly what the last drawn one did and was
    // not drawn again: the framebuffer still has it, and it need not be shown
    // again (the other figures are the last drawn frame's).
    bool redrawn = true;
};

enum class TextAlignH { Left, Center, Right };
enum class TextAlignV { Top, Middle, Bottom };
enum class ParticleBlend { Alpha, Additive };

class Renderer {
public:
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Compiles the programs; needs the window's context current. False with *err
    // (a shader log) if the driver refuses them.
    bool Init(std::string* err);
    bool Ready() const { return ready_; }

    void BeginFrame(int width, int height);
    // Draws the frame (sized as BeginFrame says) into part of a larger
    // window, with black bars around it: a simulated phone screen.
    void SetLetterbox(int x, int y, int w, int h, int windowW, int windowH);
    // Used when no sky is drawn.
    void SetClearColor(const glm::vec4& color) { clearColor_ = color; }
    void SetCamera(const glm::mat4& view, const glm::mat4& projection, const glm::vec3& cameraPosition);
    // direction: where the light travels (from the light towards the scene).
    void SetLight(const glm::vec3& direction, const glm::vec3& color, const glm::vec3& ambientSky,
                  const glm::vec3& ambientGround);
    void DrawSky(const glm::vec3& top, const glm::vec3& bottom);

    void Submit(const Mesh& mesh, const Material& material, const glm::mat4& model);
    // A mesh submitted this frame that is closed around its origin (the
    // planet's ground): opaque items wholly behind the largest ball it holds
    // are left out, as its depth would hide every pixel of them. Ignored where
    // that could fail: a transparent, inside-out or mirrored one, or a camera
    // without perspective.
    void SubmitOccluder(const Mesh& mesh, const Material& material, const glm::mat4& model);
    // A soft dark disc lying on the ground at position, facing normal.
    void SubmitBlobShadow(const glm::vec3& position, const glm::vec3& normal, float radius, float opacity);
    // A camera-facing soft round spot; size is its diameter in world units.
    void SubmitParticle(const glm::vec3& position, float size, const glm::vec4& color,
                        ParticleBlend blend = ParticleBlend::Alpha);
    // Camera-facing text centred on position; height is the font size in world units.
    void SubmitText3D(std::string_view text, const Font& font, const glm::vec3& position, float height,
                      const glm::vec4& color);
    // rect = (x, y, width, height) in pixels from the bottom-left; uvRect = (u0, v0, u1, v1);
    // border = (left, bottom, right, top) nine-slice insets in the texture's texels
    // (zero: a plain quad), drawn borderScale screen pixels per texel so corners
    // can follow the canvas scale. Null texture: flat colour.
    void SubmitUIImage(const glm::vec4& rect, const Texture* texture, const glm::vec4& uvRect,
                       const glm::vec4& color, const glm::vec4& border = glm::vec4(0.0f), float borderScale = 1.0f);
    // Text laid out inside rect, lines split at '\n', aligned per line.
    void SubmitUIText(const glm::vec4& rect, std::string_view text, const Font& font, float pixelSize,
                      const glm::vec4& color, TextAlignH alignH = TextAlignH::Center,
                      TextAlignV alignV = TextAlignV::Middle);

    const RenderStats& EndFrame();
    const RenderStats& Stats() const { return stats_; }
    // The next EndFrame draws even if nothing changed (the window's buffer was
    // lost or resized, or something outside the renderer drew into it).
    void Invalidate() { drawnValid_ = false; }

    // The framebuffer as RGBA rows, top row first. Call after EndFrame and before
    // the window's Swap (the back buffer is undefined after it).
    bool ReadPixels(std::vector<uint8_t>& rgba, int* width, int* height) const;
    static bool SavePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba,
                        std::string* err);
    // ReadPixels + SavePng.
    bool Screenshot(const std::string& path, std::string* err) const;

private:
    struct MeshItem {
        const Mesh* mesh;
        const Material* material;
        glm::mat4 model;
        float depth;  // view-space distance of the bounds centre
    };
    struct Order {
        int renderOrder;
        int shader;
        uint32_t material;
        uint32_t mesh;
        float depth;
        uint32_t index;
    };
    struct BillboardVertex {
        float center[3];
        float offset[2];
        float uv[2];
        uint8_t color[4];
    };
    struct UiVertex {
        float pos[2];
        float uv[2];
        uint8_t color[4];
    };
    struct Batch {
        const Texture* texture;
        uint32_t first;
        uint32_t count;
    };

    void DrawMeshes(const std::vector<Order>& order, bool transparent);
    // Drops the items whose vertex box lies wholly outside the view.
    void Cull(std::vector<Order>& order);
    // Drops the opaque items wholly hidden behind an occluder's ball.
    void CullOccluded(std::vector<Order>& order);
    // uvWithinUnit: the mesh's uvs stay within [0, 1], so an atlas cell can be drawn from the cell alone.
    void ApplyMaterial(const Material& m, bool transparent, bool uvWithinUnit);
    const ShaderProgram* LitSpecular();
    void DrawBillboards(const std::vector<BillboardVertex>& verts, int mode, const Texture* texture, bool additive,
                        bool groundAligned);
    void DrawUi();
    // The canvas over what is drawn, then the frame is done: its figures are the drawn frame's.
    const RenderStats& FinishWithUi();
    void BillboardQuad(std::vector<BillboardVertex>& out, const glm::vec3& center, glm::vec2 lo, glm::vec2 hi,
                       glm::vec4 uv, const glm::vec4& color);
    void UiQuad(const Texture* texture, glm::vec2 p0, glm::vec2 p1, glm::vec2 uv0, glm::vec2 uv1, const uint8_t color[4]);
    void Upload(unsigned buffer, const void* data, size_t bytes, size_t* capacity);
    // Counted in the frame's stats, and logged the first time a code point is met.
    void CountReplacement(uint32_t codepoint);
    // Everything that decides the frame's pixels, hashed.
    uint64_t Fingerprint() const;

    bool ready_ = false;
    bool letterbox_ = false;
    int boxX_ = 0, boxY_ = 0, boxW_ = 1, boxH_ = 1, windowW_ = 1, windowH_ = 1;
    int width_ = 1, height_ = 1;
    glm::vec4 clearColor_{0.5f, 0.7f, 0.9f, 1.0f};
    glm::mat4 view_{1.0f}, proj_{1.0f}, viewProj_{1.0f};
    glm::vec3 cameraPos_{0.0f}, cameraRight_{1, 0, 0}, cameraUp_{0, 1, 0}, cameraForward_{0, 0, 1};
    bool perspective_ = false;  // rays leave one eye point (occluders need that)
    glm::vec3 toLight_{0, 1, 0}, lightColor_{1.0f}, skyAmbient_{0.4f}, groundAmbient_{0.2f};
    bool skyWanted_ = false;
    glm::vec3 skyTop_{0.0f}, skyBottom_{0.0f};

    std::vector<MeshItem> items_;
    std::vector<Order> opaque_, transparent_;
    std::vector<BoundingSphere> occluders_;
    std::vector<glm::mat4> instances_;
    std::vector<BillboardVertex> shadows_, particlesAlpha_, particlesAdd_, text3d_;
    std::vector<Batch> textBatches_;
    std::vector<UiVertex> ui_;
    std::vector<Batch> uiBatches_;
    // The first UI vertex of the last opaque quad over the whole screen: what
    // came before it is hidden, and is not drawn (0 when there is none).
    uint32_t uiCover_ = 0;
    bool uiCovered_ = false;
    RenderStats stats_;
    std::vector<uint32_t> replacedLogged_;
    RenderStats drawnStats_;         // of the last frame drawn
    uint64_t drawnFingerprint_ = 0;  // and what it held
    bool drawnValid_ = false;

    std::unique_ptr<ShaderProgram> lit_, litSpecular_, unlit_, sky_, billboard_, uiProgram_;
    std::shared_ptr<Texture> white_;
    unsigned instanceBuffer_ = 0, billboardBuffer_ = 0, uiBuffer_ = 0;
    unsigned billboardVao_ = 0, uiVao_ = 0, emptyVao_ = 0;
    size_t instanceCapacity_ = 0, billboardCapacity_ = 0, uiCapacity_ = 0;
    uint32_t generation_ = 0;
    // Last GL state set, so runs of equal materials skip redundant calls.
    const ShaderProgram* boundProgram_ = nullptr;
};
