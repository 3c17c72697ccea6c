/*
 * Gathers a frame's draw requests in CPU-side queues and turns them into OpenGL ES 3 calls in one
 * go. Init compiles the programs and makes the buffers; after that a frame runs BeginFrame,
 * SetCamera and SetLight, the Submit calls, then EndFrame. EndFrame hashes what was queued and, if
 * it equals the last frame drawn, returns without drawing. Otherwise it culls and sorts the meshes
 * and draws opaque meshes, sky, blob shadows, transparent meshes, 3D text, particles and UI, in
 * that order. Meshes, materials and textures are queued by pointer, so they must live until
 * EndFrame returns. The passes share boundProgram_, which tells ApplyMaterial whether the
 * per-frame uniforms must be sent again.
 */
#include "platform/render/Renderer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include <GLES3/gl3.h>
#include <stb_image_write.h>

#include "platform/core/Log.h"
#include "platform/render/Font.h"
#include "platform/render/GpuContext.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/ShaderProgram.h"
#include "platform/render/ShaderSources.h"
#include "platform/render/Texture.h"

namespace {

// Rounds to nearest: 0.5 gives 127.5 + 0.5 = 128, and 1.0 gives 255.5, which the cast cuts to 255.
// The clamp has to come first, as casting a float that does not fit in a uint8_t is undefined.
void ToBytes(const glm::vec4& c, uint8_t out[4]) {
    for (int k = 0; k < 4; ++k) out[k] = static_cast<uint8_t>(std::clamp(c[k], 0.0f, 1.0f) * 255.0f + 0.5f);
}

// Uniform locations, looked up once per linked program so that drawing needs no lookup by name.
// Locate fills the fields by position and they are all ints, so a changed order here would still
// compile and send values to the wrong uniforms.
struct MeshUniforms {
    int viewProj, baseST, baseMap, color, emission, specular, shininess, toLight, lightColor, sky, ground, camera;
};
// One table per mesh program. Init fills the lit and unlit ones; the specular one is filled by
// LitSpecular when that program is built.
MeshUniforms g_litU{}, g_litSpecularU{}, g_unlitU{};

MeshUniforms Locate(const ShaderProgram& p) {
    return {p.Uniform("u_viewProj"), p.Uniform("u_baseST"),   p.Uniform("u_baseMap"),     p.Uniform("u_color"),
            p.Uniform("u_emission"), p.Uniform("u_specular"), p.Uniform("u_shininess"),  p.Uniform("u_toLight"),
            p.Uniform("u_lightColor"), p.Uniform("u_skyAmbient"), p.Uniform("u_groundAmbient"), p.Uniform("u_cameraPos")};
}

}  // namespace

// The body makes no GL call; everything that needs a context waits for Init.
Renderer::Renderer() {
    // Room for a busy level up front; vectors only ever grow after this.
    items_.reserve(1024);
    opaque_.reserve(1024);
    transparent_.reserve(256);
    instances_.reserve(1024);
    // A quad is stored as six vertices (two triangles, no index buffer), so this is room for 64
    // shadows; the other 6 * n sizes count quads in the same way.
    shadows_.reserve(6 * 64);
    particlesAlpha_.reserve(6 * 512);
    particlesAdd_.reserve(6 * 512);
    text3d_.reserve(6 * 256);
    textBatches_.reserve(32);
    ui_.reserve(6 * 1024);
    uiBatches_.reserve(128);
}

// GL names mean something only in the context that made them. If that context has been replaced,
// the same numbers may belong to other objects, so nothing is deleted then. generation_ is set
// late in Init, so a Renderer that never got that far skips this too.
Renderer::~Renderer() {
    if (generation_ && generation_ == GpuContext::Current()) {
        unsigned buffers[3] = {instanceBuffer_, billboardBuffer_, uiBuffer_};
        glDeleteBuffers(3, buffers);
        unsigned vaos[3] = {billboardVao_, uiVao_, emptyVao_};
        glDeleteVertexArrays(3, vaos);
    }
}

// Needs a live GL context. Fails with a message in err if there is none or if a stage does not
// compile or link. ready_ is set at the very end, and EndFrame drops frames while it is false.
bool Renderer::Init(std::string* err) {
    std::string scratch;
    // From here on err points at a string, so the failure paths below write to it without a check.
    if (!err) err = &scratch;
    if (!GpuContext::Alive()) {
        *err = "no GL context: open a GlWindow first";
        return false;
    }
    lit_ = std::make_unique<ShaderProgram>();
    // LitSpecular builds this one on demand; dropping the old one lets a second Init build it
    // again for the new context.
    litSpecular_.reset();
    unlit_ = std::make_unique<ShaderProgram>();
    sky_ = std::make_unique<ShaderProgram>();
    billboard_ = std::make_unique<ShaderProgram>();
    uiProgram_ = std::make_unique<ShaderProgram>();
    // Stages that are the same text are compiled once: the mesh vertex stage
    // serves lit and unlit; the UI draws with the billboard's textured mode.
    struct Stage { bool vertex; const char* source; const char* defines; const char* name; unsigned shader; };
    Stage stages[] = {
        {true, shaders::kMeshVertex, "", "mesh vertex", 0},
        {false, shaders::kMeshFragment, "#define LIT 1\n", "lit", 0},
        {false, shaders::kMeshFragment, "", "unlit", 0},
        {true, shaders::kSkyVertex, "", "sky vertex", 0},
        {false, shaders::kSkyFragment, "", "sky", 0},
        {true, shaders::kBillboardVertex, "", "billboard vertex", 0},
        {false, shaders::kBillboardFragment, "", "billboard", 0},
        {true, shaders::kUiVertex, "", "ui vertex", 0},
    };
    struct Job { ShaderProgram* p; int vs, fs; const char* name; };
    // vs and fs are indices into stages, so inserting or moving a stage means renumbering here.
    // The ui job, for example, pairs stage 7 (ui vertex) with stage 6, the billboard's fragment
    // stage.
    const Job jobs[] = {
        {lit_.get(), 0, 1, "lit"},         {unlit_.get(), 0, 2, "unlit"}, {sky_.get(), 3, 4, "sky"},
        {billboard_.get(), 5, 6, "billboard"}, {uiProgram_.get(), 7, 6, "ui"},
    };
    // The first failure clears this; the remaining compiles and links are then skipped, so err
    // keeps the message of the first cause. The shader cleanup below still runs before the return.
    bool ok = true;
    for (Stage& s : stages) {
        std::string why;
        if (ok && !(s.shader = ShaderProgram::CompileShader(s.vertex, s.source, s.defines, &why))) {
            *err = std::string(s.name) + " program: " + why;
            ok = false;
        }
    }
    for (const Job& j : jobs) {
        std::string why;
        if (ok && !j.p->Link(stages[j.vs].shader, stages[j.fs].shader, &why)) {
            *err = std::string(j.name) + " program: " + why;
            ok = false;
        }
    }
    // A linked program keeps its own code, so the stage objects can go now, but not before the
    // last job that shares them has linked.
    for (const Stage& s : stages) ShaderProgram::DeleteShader(s.shader);
    // Every program is linked: the driver may drop its compiler's built-in
    // function library (megabytes in Mesa) until something compiles again.
    glReleaseShaderCompiler();
    if (!ok) {
        Log::Error("renderer: " + *err);
        return false;
    }
    g_litU = Locate(*lit_);
    g_unlitU = Locate(*unlit_);
    // Stands in wherever no texture is given. Sampling white leaves the colour it is multiplied
    // with unchanged, so untextured drawing needs no program of its own.
    white_ = Texture::FromPixels(1, 1, {255, 255, 255, 255}, TextureWrap::Clamp);
    white_->SetMipmaps(false);

    // Records which context the names below belong to; the destructor and EndFrame compare it with
    // the current one.
    generation_ = GpuContext::Current();
    glGenBuffers(1, &instanceBuffer_);
    glGenBuffers(1, &billboardBuffer_);
    glGenBuffers(1, &uiBuffer_);
    // Has no attributes enabled; the sky draw binds it because it reads no vertex buffer.
    glGenVertexArrays(1, &emptyVao_);

    glGenVertexArrays(1, &billboardVao_);
    glBindVertexArray(billboardVao_);
    // glVertexAttribPointer stores the buffer bound at the time of the call in the vertex array,
    // so the buffer must be bound before the pointers are set. Upload later resizes the storage
    // under the same name, which keeps these pointers valid.
    glBindBuffer(GL_ARRAY_BUFFER, billboardBuffer_);
    const GLsizei bs = sizeof(BillboardVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, bs, reinterpret_cast<void*>(offsetof(BillboardVertex, center)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, bs, reinterpret_cast<void*>(offsetof(BillboardVertex, offset)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, bs, reinterpret_cast<void*>(offsetof(BillboardVertex, uv)));
    glEnableVertexAttribArray(3);
    // GL_TRUE normalises the bytes, so a stored 255 reaches the shader as 1.0 and undoes ToBytes.
    glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, bs, reinterpret_cast<void*>(offsetof(BillboardVertex, color)));

    glGenVertexArrays(1, &uiVao_);
    glBindVertexArray(uiVao_);
    glBindBuffer(GL_ARRAY_BUFFER, uiBuffer_);
    const GLsizei us = sizeof(UiVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, us, reinterpret_cast<void*>(offsetof(UiVertex, pos)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, us, reinterpret_cast<void*>(offsetof(UiVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, us, reinterpret_cast<void*>(offsetof(UiVertex, color)));
    glBindVertexArray(0);
    ready_ = true;
    return true;
}

// Empties the queues but keeps their capacity. Camera, light, letterbox and clear colour carry
// over from the last frame, as does the record of what was last drawn, which EndFrame compares
// against. A zero or negative size becomes 1.
void Renderer::BeginFrame(int width, int height) {
    width_ = std::max(width, 1);
    height_ = std::max(height, 1);
    skyWanted_ = false;
    items_.clear();
    opaque_.clear();
    transparent_.clear();
    occluders_.clear();
    instances_.clear();
    shadows_.clear();
    particlesAlpha_.clear();
    particlesAdd_.clear();
    text3d_.clear();
    textBatches_.clear();
    ui_.clear();
    uiBatches_.clear();
    // 0 means that no vertex is covered, so DrawUi starts at the beginning.
    uiCover_ = 0;
    uiCovered_ = false;
    stats_ = {};
}

// x and y go to glViewport and glScissor as they are, so they count from the window's bottom left
// corner. UI coordinates still run over BeginFrame's width and height; the viewport maps that
// range onto the box.
void Renderer::SetLetterbox(int x, int y, int w, int h, int windowW, int windowH) {
    letterbox_ = true;
    boxX_ = x;
    boxY_ = y;
    boxW_ = std::max(w, 1);
    boxH_ = std::max(h, 1);
    windowW_ = std::max(windowW, 1);
    windowH_ = std::max(windowH, 1);
}

// Call it before Submit, which works out each item's depth from the camera set at that moment.
void Renderer::SetCamera(const glm::mat4& view, const glm::mat4& projection, const glm::vec3& cameraPosition) {
    view_ = view;
    proj_ = projection;
    viewProj_ = projection * view;
    cameraPos_ = cameraPosition;
    // Rows of the view rotation are the camera's axes in world space.
    cameraRight_ = glm::vec3(view[0][0], view[1][0], view[2][0]);
    cameraUp_ = glm::vec3(view[0][1], view[1][1], view[2][1]);
    // In the left-handed view space +z points ahead, so a dot product with this axis grows with
    // distance in front of the camera.
    cameraForward_ = glm::vec3(view[0][2], view[1][2], view[2][2]);
    // A perspective projection carries view depth into w; an orthographic one does not.
    perspective_ = projection[2][3] != 0.0f && projection[3][3] == 0.0f;
}

// direction is the way the light travels; the shaders get the opposite, unit-length vector from
// the surface towards the light. A direction too short to normalise counts as light from straight
// above.
void Renderer::SetLight(const glm::vec3& direction, const glm::vec3& color, const glm::vec3& ambientSky,
                        const glm::vec3& ambientGround) {
    float len = glm::length(direction);
    toLight_ = len > 1e-6f ? -direction / len : glm::vec3(0, 1, 0);
    lightColor_ = color;
    skyAmbient_ = ambientSky;
    groundAmbient_ = ambientGround;
}

// Only notes the request. BeginFrame clears it, so the sky must be asked for again each frame.
void Renderer::DrawSky(const glm::vec3& top, const glm::vec3& bottom) {
    skyWanted_ = true;
    skyTop_ = top;
    skyBottom_ = bottom;
}

// Draws nothing yet. The sort keys and the choice of opaque or transparent are fixed here, while
// colours, texture and cull mode are read from the material in EndFrame, so changing those after
// Submit still affects this frame.
void Renderer::Submit(const Mesh& mesh, const Material& material, const glm::mat4& model) {
    glm::vec3 centre = glm::vec3(model * glm::vec4(mesh.Bounds().Center(), 1.0f));
    // Distance along the view direction to the centre of the bounds, not to the nearest point; the
    // transparent pass sorts by it.
    float depth = glm::dot(centre - cameraPos_, cameraForward_);
    const uint32_t index = static_cast<uint32_t>(items_.size());
    items_.push_back({&mesh, &material, model, depth});
    // index leads back to items_, so sorting and culling move these small records and leave the
    // matrices where they are.
    Order o{material.renderOrder, static_cast<int>(material.shader), material.Id(), mesh.Id(), depth, index};
    (material.Transparent() ? transparent_ : opaque_).push_back(o);
    stats_.meshItems++;
}

// Registers the solid ball inside a mesh for CullOccluded. It does not draw the mesh, so the
// caller must also Submit it with the same model; otherwise things would vanish behind nothing.
void Renderer::SubmitOccluder(const Mesh& mesh, const Material& material, const glm::mat4& model) {
    // Its depth must be written wherever its ball shows: opaque, front faces
    // drawn, and not mirrored (a mirror turns the faces the camera sees away).
    if (material.Transparent() || material.cull == CullMode::Front || glm::determinant(glm::mat3(model)) <= 0.0f)
        return;
    // A hair inside, for the rounding of the moved vertices.
    const float radius = mesh.ClearRadius() * LeastStretch(model) * 0.9999f;
    // ClearRadius is measured from the mesh's own origin, so the ball sits at the model's
    // translation and not at the centre of the bounds. A clear radius of 10 under a uniform scale
    // of 2 gives 19.998. A mesh with a triangle through its origin gives 0 and is left out.
    if (radius > 0.0f) occluders_.push_back({glm::vec3(model[3]), radius});
}

// Every corner carries the same centre and differs in its offset, which is measured along the
// camera axes that DrawBillboards passes as u_right and u_up. uv.xy belongs to the lo corner and
// uv.zw to hi. Empty quads are not filtered here; callers do that.
void Renderer::BillboardQuad(std::vector<BillboardVertex>& out, const glm::vec3& c, glm::vec2 lo, glm::vec2 hi,
                             glm::vec4 uv, const glm::vec4& color) {
    BillboardVertex v[4];
    const glm::vec2 corners[4] = {{lo.x, lo.y}, {hi.x, lo.y}, {hi.x, hi.y}, {lo.x, hi.y}};
    const glm::vec2 uvs[4] = {{uv.x, uv.y}, {uv.z, uv.y}, {uv.z, uv.w}, {uv.x, uv.w}};
    for (int k = 0; k < 4; ++k) {
        v[k].center[0] = c.x;
        v[k].center[1] = c.y;
        v[k].center[2] = c.z;
        v[k].offset[0] = corners[k].x;
        v[k].offset[1] = corners[k].y;
        v[k].uv[0] = uvs[k].x;
        v[k].uv[1] = uvs[k].y;
        ToBytes(color, v[k].color);
    }
    for (int k : {0, 1, 2, 0, 2, 3}) out.push_back(v[k]);
}

void Renderer::SubmitBlobShadow(const glm::vec3& position, const glm::vec3& normal, float radius, float opacity) {
    // Written as a negated comparison so that NaN is turned away along with zero and negative
    // values.
    if (!(radius > 0.0f) || !(opacity > 0.0f)) return;
    float len = glm::length(normal);
    glm::vec3 n = len > 1e-6f ? normal / len : glm::vec3(0, 1, 0);
    // The cross product with Y shrinks to nothing as n nears the Y axis, so flat ground uses X as
    // the helper instead and t can always be normalised.
    glm::vec3 t = std::abs(n.y) < 0.9f ? glm::cross(n, glm::vec3(0, 1, 0)) : glm::cross(n, glm::vec3(1, 0, 0));
    t = glm::normalize(t);
    glm::vec3 b = glm::cross(n, t);
    // Lifted a hair off the ground (plus polygon offset when drawn) against z-fighting.
    glm::vec3 c = position + n * (0.01f * radius);
    const glm::vec3 corners[4] = {c - t * radius - b * radius, c + t * radius - b * radius,
                                  c + t * radius + b * radius, c - t * radius + b * radius};
    const glm::vec2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    glm::vec4 color(0.0f, 0.0f, 0.0f, std::clamp(opacity, 0.0f, 1.0f));
    for (int k : {0, 1, 2, 0, 2, 3}) {
        // The real world corner goes into center and offset stays zero, unlike in BillboardQuad: a
        // shadow lies on the ground and must not turn towards the camera.
        BillboardVertex v{};
        std::memcpy(v.center, &corners[k], sizeof v.center);
        v.uv[0] = uvs[k].x;
        v.uv[1] = uvs[k].y;
        ToBytes(color, v.color);
        shadows_.push_back(v);
    }
}

// size is the full edge length, so 2 reaches 1 to each side of position. Particles are not sorted
// by distance: alpha ones blend in the order they were submitted, while for additive ones the
// order does not matter.
void Renderer::SubmitParticle(const glm::vec3& position, float size, const glm::vec4& color, ParticleBlend blend) {
    if (!(size > 0.0f)) return;
    float h = size * 0.5f;
    BillboardQuad(blend == ParticleBlend::Additive ? particlesAdd_ : particlesAlpha_, position, {-h, -h}, {h, h},
                  {0, 0, 1, 1}, color);
}

// Lays the text out around position in world units, each line centred on it. All glyph quads share
// that one centre, so the block turns to the camera as a whole.
void Renderer::SubmitText3D(std::string_view text, const Font& font, const glm::vec3& position, float height,
                            const glm::vec4& color) {
    if (text.empty() || !(height > 0.0f)) return;
    // Glyph boxes, advances and kerning are in pixels at the font's bake size; this brings them to
    // the wanted height.
    const float scale = height / font.BakeSize();
    const float lineH = font.LineHeight(height);
    const float blockH = font.MeasureHeight(text, height);
    // Centre the block: first baseline sits an ascent below the block's top.
    float baseline = blockH * 0.5f - font.Ascent(height);
    const uint32_t first = static_cast<uint32_t>(text3d_.size());
    size_t start = 0;
    // <= lets a trailing newline yield one last empty line; substr at exactly size() is valid and
    // gives an empty view. The loop ends at the break when no newline is left.
    while (start <= text.size()) {
        size_t nl = text.find('\n', start);
        std::string_view line = text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
        float x = -font.MeasureLine(line, height) * 0.5f;
        uint32_t prev = 0;
        for (size_t i = 0; i < line.size();) {
            uint32_t cp = Font::NextCodepoint(line, i);
            // prev is 0 at the start of a line, so the first glyph gets no kerning.
            if (prev) x += font.Kerning(prev, cp) * scale;
            if (!font.Has(cp)) CountReplacement(cp);
            const Font::Glyph& g = font.Find(cp);
            // Glyphs without width, such as a space, add no quad but still advance x below.
            if (g.x1 > g.x0)
                BillboardQuad(text3d_, position, {x + g.x0 * scale, baseline + g.y0 * scale},
                              {x + g.x1 * scale, baseline + g.y1 * scale}, {g.u0, g.v0, g.u1, g.v1}, color);
            x += g.advance * scale;
            prev = cp;
        }
        if (nl == std::string_view::npos) break;
        start = nl + 1;
        baseline -= lineH;
    }
    const uint32_t count = static_cast<uint32_t>(text3d_.size()) - first;
    // Text of blanks alone adds no vertices and must not leave an empty batch behind.
    if (!count) return;
    const Texture* atlas = font.Atlas().get();
    // Only this method appends to text3d_, so the new vertices follow directly on the last batch's
    // and the same atlas can extend it into a single draw call.
    if (!textBatches_.empty() && textBatches_.back().texture == atlas)
        textBatches_.back().count += count;
    else
        textBatches_.push_back({atlas, first, count});
}

// Common end point of UI images and text. Quads are drawn in the order they come in, so later ones
// lie on top. Quads without area are dropped here, which also takes care of blank glyphs and
// collapsed nine-slice cells.
void Renderer::UiQuad(const Texture* texture, glm::vec2 p0, glm::vec2 p1, glm::vec2 uv0, glm::vec2 uv1,
                      const uint8_t color[4]) {
    if (p1.x <= p0.x || p1.y <= p0.y) return;
    // Fewer pixels than texels on either axis: only then is it worth mipmaps.
    const glm::vec2 texels = glm::abs(uv1 - uv0) * glm::vec2(texture->Width(), texture->Height());
    // A 256 texel wide texture with u from 0 to 0.5 covers 128 texels; drawn 100 pixels wide, 100
    // < 126.72 marks it. The 0.99 keeps rounding in a one-to-one draw from counting as shrinking.
    if (p1.x - p0.x < texels.x * 0.99f || p1.y - p0.y < texels.y * 0.99f) texture->DrawnMinified();
    const glm::vec2 pos[4] = {{p0.x, p0.y}, {p1.x, p0.y}, {p1.x, p1.y}, {p0.x, p1.y}};
    const glm::vec2 uv[4] = {{uv0.x, uv0.y}, {uv1.x, uv0.y}, {uv1.x, uv1.y}, {uv0.x, uv1.y}};
    const uint32_t first = static_cast<uint32_t>(ui_.size());
    // An opaque quad over the whole screen hides all UI before it and the 3D scene. Its first
    // vertex is remembered so that DrawUi can start there, and a later cover replaces an earlier
    // one. Both vertex alpha and texture must be opaque, or what lies below would show through.
    if (color[3] == 255 && texture->Opaque() && p0.x <= 0.0f && p0.y <= 0.0f && p1.x >= static_cast<float>(width_) &&
        p1.y >= static_cast<float>(height_)) {
        uiCover_ = first;
        uiCovered_ = true;
    }
    for (int k : {0, 1, 2, 0, 2, 3}) {
        UiVertex v;
        v.pos[0] = pos[k].x;
        v.pos[1] = pos[k].y;
        v.uv[0] = uv[k].x;
        v.uv[1] = uv[k].y;
        std::memcpy(v.color, color, 4);
        ui_.push_back(v);
    }
    // Only neighbours with the same texture merge; joining across another texture would change
    // which quad lies on top.
    if (!uiBatches_.empty() && uiBatches_.back().texture == texture)
        uiBatches_.back().count += 6;
    else
        uiBatches_.push_back({texture, first, 6});
}

// rect is x, y, width, height, but uvRect holds two corners. border gives the left, bottom, right
// and top insets in texels, and borderScale sets how many screen units a texel of border takes.
void Renderer::SubmitUIImage(const glm::vec4& rect, const Texture* texture, const glm::vec4& uvRect,
                             const glm::vec4& color, const glm::vec4& border, float borderScale) {
    if (!(rect.z > 0.0f) || !(rect.w > 0.0f) || !(color.a > 0.0f)) return;
    uint8_t c[4];
    ToBytes(color, c);
    const Texture* tex = texture ? texture : white_.get();
    const glm::vec2 p0(rect.x, rect.y), p1(rect.x + rect.z, rect.y + rect.w);
    const glm::vec2 uv0(uvRect.x, uvRect.y), uv1(uvRect.z, uvRect.w);
    const bool sliced = texture && (border.x > 0 || border.y > 0 || border.z > 0 || border.w > 0);
    if (!sliced) {
        UiQuad(tex, p0, p1, uv0, uv1, c);
        return;
    }
    // Borders larger than the rect shrink evenly so corners never overlap.
    // Texel insets are capped at the texture's size; screen insets larger than
    // the rect shrink evenly so corners never overlap.
    const glm::vec4 b = glm::clamp(border, glm::vec4(0.0f),
                                   glm::vec4(tex->Width(), tex->Height(), tex->Width(), tex->Height()) * 0.5f);
    const float k = borderScale > 0.0f ? borderScale : 1.0f;
    // With borders of 20 + 20 at scale 1 in a rect 30 wide, 40 > 30 gives 30 / 40 = 0.75: each
    // border takes 15 and the middle column has no width, so UiQuad drops it. The division is
    // reached only when the sum is above zero, as rect.z is.
    float sx = (b.x + b.z) * k > rect.z ? rect.z / (b.x + b.z) : k;
    float sy = (b.y + b.w) * k > rect.w ? rect.w / (b.y + b.w) : k;
    const float xs[4] = {p0.x, p0.x + b.x * sx, p1.x - b.z * sx, p1.x};
    const float ys[4] = {p0.y, p0.y + b.y * sy, p1.y - b.w * sy, p1.y};
    // The same insets in the texture, in texels, within the uv rect.
    const float du = 1.0f / tex->Width(), dv = 1.0f / tex->Height();
    const float us[4] = {uv0.x, uv0.x + b.x * du, uv1.x - b.z * du, uv1.x};
    const float vs[4] = {uv0.y, uv0.y + b.y * dv, uv1.y - b.w * dv, uv1.y};
    // Nine cells: corners keep their scale, edges stretch along one axis and the centre along
    // both. The shared xs and ys make neighbours meet without gaps.
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) UiQuad(tex, {xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}, {us[i], vs[j]}, {us[i + 1], vs[j + 1]}, c);
}

// y grows upwards here: the first line sits at the top of the block and each further baseline is
// lower. Text wider or taller than the rect is neither wrapped nor clipped.
void Renderer::SubmitUIText(const glm::vec4& rect, std::string_view text, const Font& font, float pixelSize,
                            const glm::vec4& color, TextAlignH alignH, TextAlignV alignV) {
    if (text.empty() || !(pixelSize > 0.0f) || !(color.a > 0.0f)) return;
    uint8_t c[4];
    ToBytes(color, c);
    const Texture* atlas = font.Atlas().get();
    const float scale = pixelSize / font.BakeSize();
    const float lineH = font.LineHeight(pixelSize);
    const float blockH = font.MeasureHeight(text, pixelSize);
    // The block's box spans ascent..descent of its lines, so "Middle" looks centred.
    const float glyphBlock = blockH - lineH + (font.Ascent(pixelSize) - font.Descent(pixelSize));
    // Middle alignment in a rect at y = 0, 40 high, with a glyph block of 20 gives a top of 30,
    // which leaves 10 above and 10 below.
    float top = alignV == TextAlignV::Top      ? rect.y + rect.w
                : alignV == TextAlignV::Bottom ? rect.y + glyphBlock
                                               : rect.y + (rect.w + glyphBlock) * 0.5f;
    float baseline = top - font.Ascent(pixelSize);
    size_t start = 0;
    while (start <= text.size()) {
        size_t nl = text.find('\n', start);
        std::string_view line = text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
        float w = font.MeasureLine(line, pixelSize);
        float x = alignH == TextAlignH::Left ? rect.x : alignH == TextAlignH::Right ? rect.x + rect.z - w
                                                                                    : rect.x + (rect.z - w) * 0.5f;
        // Whole pixels keep small text crisp.
        x = std::round(x);
        // Rounding happens once per line. Advances and kerning within the line stay fractional, so
        // rounding errors do not add up and the line keeps its measured width.
        float y = std::round(baseline);
        uint32_t prev = 0;
        for (size_t i = 0; i < line.size();) {
            uint32_t cp = Font::NextCodepoint(line, i);
            if (prev) x += font.Kerning(prev, cp) * scale;
            if (!font.Has(cp)) CountReplacement(cp);
            const Font::Glyph& g = font.Find(cp);
            UiQuad(atlas, {x + g.x0 * scale, y + g.y0 * scale}, {x + g.x1 * scale, y + g.y1 * scale}, {g.u0, g.v0},
                   {g.u1, g.v1}, c);
            x += g.advance * scale;
            prev = cp;
        }
        if (nl == std::string_view::npos) break;
        start = nl + 1;
        baseline -= lineH;
    }
}

// Counts every occurrence for the frame's stats but logs a code point once: replacedLogged_ is not
// cleared by BeginFrame, so text shown on every frame does not flood the log.
void Renderer::CountReplacement(uint32_t cp) {
    ++stats_.replacedGlyphs;
    if (std::find(replacedLogged_.begin(), replacedLogged_.end(), cp) != replacedLogged_.end()) return;
    replacedLogged_.push_back(cp);
    char hex[16];
    std::snprintf(hex, sizeof hex, "U+%04X", static_cast<unsigned>(cp));
    Log::Warning(std::string("the font has no glyph for ") + hex + ": drawn as '?'");
}

// Leaves buffer bound to GL_ARRAY_BUFFER. capacity is the size in bytes of the storage and belongs
// to that buffer, so callers must keep the two paired.
void Renderer::Upload(unsigned buffer, const void* data, size_t bytes, size_t* capacity) {
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    // Growing at least twofold keeps reallocations rare: with 1000 bytes held and 1100 needed,
    // 2000 are allocated.
    if (bytes > *capacity) {
        *capacity = std::max(bytes, *capacity * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(*capacity), nullptr, GL_STREAM_DRAW);
    } else {
        // Orphan so the driver need not wait for last frame's draws.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(*capacity), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data);
}

// Built the first time a material with a highlight is drawn (none of the game's
// have one), so a launch compiles one program fewer. Null if the driver refuses it.
const ShaderProgram* Renderer::LitSpecular() {
    // After a failed build the object stays in place without a program name, so later calls return
    // null here and do not compile and log the same error again.
    if (litSpecular_) return litSpecular_->Name() ? litSpecular_.get() : nullptr;
    litSpecular_ = std::make_unique<ShaderProgram>();
    std::string why;
    if (!litSpecular_->Build(shaders::kMeshVertex, shaders::kMeshFragment, "#define LIT 1\n#define SPECULAR 1\n", &why)) {
        Log::Error("renderer: lit specular program: " + why + "; highlights are left out");
        return nullptr;
    }
    g_litSpecularU = Locate(*litSpecular_);
    return litSpecular_.get();
}

// Makes m the current material: program, uniforms, texture and cull state. Pass uvWithinUnit as
// true only if the mesh's uvs stay within 0..1, since that permits swapping an atlas page for one
// cell of it.
void Renderer::ApplyMaterial(const Material& m, bool transparent, bool uvWithinUnit) {
    // LitSpecular comes last so that a material without a highlight never triggers the build. If
    // the build was refused, the plain lit program is used, and u below follows the same choice.
    const bool specular = m.Lit() && m.specular > 0.0f && LitSpecular();
    const ShaderProgram* p = specular ? litSpecular_.get() : m.Lit() ? lit_.get() : unlit_.get();
    const MeshUniforms& u = specular ? g_litSpecularU : m.Lit() ? g_litU : g_unlitU;
    // Uniform values stay with their program, so the ones shared by the whole frame are sent only
    // on a switch. The material's own values below go out on every call.
    if (p != boundProgram_) {
        p->Use();
        boundProgram_ = p;
        glUniformMatrix4fv(u.viewProj, 1, GL_FALSE, &viewProj_[0][0]);
        glUniform3fv(u.toLight, 1, &toLight_[0]);
        glUniform3fv(u.lightColor, 1, &lightColor_[0]);
        glUniform3fv(u.sky, 1, &skyAmbient_[0]);
        glUniform3fv(u.ground, 1, &groundAmbient_[0]);
        glUniform3fv(u.camera, 1, &cameraPos_[0]);
        glUniform1i(u.baseMap, 0);
    }
    glUniform4fv(u.color, 1, &m.color[0]);
    glm::vec4 st = m.BaseMapTransform();
    const Texture* base = m.BaseMap();
    // A material that shows one cell of an atlas page (the ball's skin) draws
    // from that cell alone: the page never goes up whole.
    if (base && uvWithinUnit)
        if (const Texture* cell = base->Region(st.x, st.y, st.z, st.w)) {
            base = cell;
            // The cell is now the whole texture, so the atlas scale and offset must become the
            // identity or they would be applied twice.
            st = glm::vec4(1.0f, 1.0f, 0.0f, 0.0f);
        }
    glUniform4fv(u.baseST, 1, &st[0]);
    glUniform1f(u.emission, m.emission);
    glUniform1f(u.specular, m.specular);
    glUniform1f(u.shininess, std::max(m.shininess, 1.0f));
    if (base) base->DrawnMinified();  // a surface in the world is seen at every distance
    (base ? base : white_.get())->Bind(0);
    if (m.cull == CullMode::Off) {
        glDisable(GL_CULL_FACE);
    } else {
        glEnable(GL_CULL_FACE);
        glCullFace(m.cull == CullMode::Back ? GL_BACK : GL_FRONT);
    }
    (void)transparent;
}

// Removes items outside the view from one of the sorted lists. items_ is left alone, so the
// remaining indices stay valid.
void Renderer::Cull(std::vector<Order>& order) {
    // A box whose eight corners are all beyond one side of the view in clip
    // space (x < -w, ..., z > w) has no point inside it: nothing it holds can
    // reach a pixel, so leaving it out changes no picture. Most of a planet
    // is out of view at any time; the software renderer would otherwise
    // shade and bin every vertex of it.
    auto outside = [this](const MeshItem& item) {
        const MeshBounds& b = item.mesh->VertexBounds();
        const glm::mat4 m = viewProj_ * item.model;
        int below[6] = {0, 0, 0, 0, 0, 0};
        for (int k = 0; k < 8; ++k) {
            const glm::vec3 p((k & 1) ? b.max.x : b.min.x, (k & 2) ? b.max.y : b.min.y, (k & 4) ? b.max.z : b.min.z);
            // Comparing with w instead of dividing by it keeps the test right for corners behind
            // the camera, where w is negative and a division would flip the signs.
            const glm::vec4 c = m * glm::vec4(p, 1.0f);
            below[0] += c.x < -c.w;
            below[1] += c.x > c.w;
            below[2] += c.y < -c.w;
            below[3] += c.y > c.w;
            below[4] += c.z < -c.w;
            below[5] += c.z > c.w;
        }
        // All eight corners must fail the same side. With five beyond the left and three beyond
        // the top, the box may still cross the view, so it stays.
        for (int side : below)
            if (side == 8) return true;
        return false;
    };
    const size_t before = order.size();
    order.erase(std::remove_if(order.begin(), order.end(), [&](const Order& o) { return outside(items_[o.index]); }),
                order.end());
    stats_.culled += static_cast<int>(before - order.size());
}

// Called for opaque items. The test assumes rays that spread from a single eye point, so an
// orthographic camera skips it.
void Renderer::CullOccluded(std::vector<Order>& order) {
    // Every ray from the eye to a point of a hidden item passes through the
    // ball first, so it meets the occluder's surface nearer than the item:
    // the item would lose every depth test, and leaving it out changes no
    // pixel. Behind a planet's ground go half the triangles of a run frame
    // or more.
    if (occluders_.empty() || !perspective_) return;
    const size_t before = order.size();
    order.erase(std::remove_if(order.begin(), order.end(),
                               [&](const Order& o) {
                                   const MeshItem& item = items_[o.index];
                                   const MeshBounds& b = item.mesh->VertexBounds();
                                   const BoundingSphere s = SphereAround(b.min, b.max, item.model);
                                   // One ball must hide the whole bounding sphere by itself; an
                                   // item hidden only by two balls together is still drawn. A
                                   // closed mesh does not remove itself: its sphere holds its own
                                   // ball and so reaches nearer to the eye than the ball's tangent
                                   // points.
                                   return std::any_of(occluders_.begin(), occluders_.end(), [&](const BoundingSphere& ball) {
                                       return HiddenBehind(cameraPos_, ball, s);
                                   });
                               }),
                order.end());
    stats_.occluded += static_cast<int>(before - order.size());
}

// Expects order already sorted, as only neighbours with the same mesh and material join into an
// instanced draw. The opaque sort groups them for that purpose.
void Renderer::DrawMeshes(const std::vector<Order>& order, bool transparent) {
    if (order.empty()) return;
    // Every instance matrix of this pass goes up in one buffer; each draw then
    // points the instance attributes at its own run (GLES 3.0 has no base instance).
    instances_.clear();
    for (const Order& o : order) instances_.push_back(items_[o.index].model);
    Upload(instanceBuffer_, instances_.data(), instances_.size() * sizeof(glm::mat4), &instanceCapacity_);
    const Material* current = nullptr;
    bool currentUnit = false;
    size_t i = 0;
    while (i < order.size()) {
        const MeshItem& item = items_[order[i].index];
        // run counts the consecutive items that share this mesh and material; they go out in one
        // draw.
        size_t run = 1;
        // Transparent items keep strict far-to-near order: only neighbours merge.
        while (i + run < order.size() && items_[order[i + run].index].mesh == item.mesh &&
               items_[order[i + run].index].material == item.material)
            ++run;
        // Part of the material's state too: two meshes can share a material while only one of them
        // may draw from a single atlas cell, so a change applies the material again.
        const bool unit = item.mesh->UvWithinUnit();
        if (item.material != current || unit != currentUnit) {
            ApplyMaterial(*item.material, transparent, unit);
            current = item.material;
            currentUnit = unit;
        }
        if (item.mesh->Bind()) {
            // The attribute pointers take the buffer bound at the time of the call, so the
            // instance buffer must be bound after the mesh and before they are set.
            glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
            // A matrix takes 64 bytes, so a run starting at item 3 begins at byte 192, and its
            // four columns, attributes 4 to 7, at 192, 208, 224 and 240.
            const size_t base = i * sizeof(glm::mat4);
            for (int k = 0; k < 4; ++k)
                glVertexAttribPointer(4 + k, 4, GL_FLOAT, GL_FALSE, sizeof(glm::mat4),
                                      reinterpret_cast<void*>(base + k * sizeof(glm::vec4)));
            glDrawElementsInstanced(GL_TRIANGLES, item.mesh->IndexCount(), item.mesh->IndexType(), nullptr,
                                    static_cast<GLsizei>(run));
            stats_.drawCalls++;
            stats_.triangles += item.mesh->IndexCount() / 3 * static_cast<int>(run);
            if (run > 1) stats_.instancedBatches++;
        }
        // Advances even if the mesh could not be bound; i must stay in step with the matrices in
        // the instance buffer.
        i += run;
    }
    glBindVertexArray(0);
}

// Uploads and draws one queue. Blending, depth and cull state are the caller's business, except
// for the blend function, which is set here and left changed.
void Renderer::DrawBillboards(const std::vector<BillboardVertex>& verts, int mode, const Texture* texture,
                              bool additive, bool groundAligned) {
    if (verts.empty()) return;
    billboard_->Use();
    boundProgram_ = billboard_.get();
    glUniformMatrix4fv(billboard_->Uniform("u_viewProj"), 1, GL_FALSE, &viewProj_[0][0]);
    const glm::vec3 zero(0.0f);
    // Shadow quads already hold world corners, so zero axes cancel any offset from the centre.
    glUniform3fv(billboard_->Uniform("u_right"), 1, groundAligned ? &zero[0] : &cameraRight_[0]);
    glUniform3fv(billboard_->Uniform("u_up"), 1, groundAligned ? &zero[0] : &cameraUp_[0]);
    glUniform1i(billboard_->Uniform("u_mode"), mode);
    glUniform1i(billboard_->Uniform("u_tex"), 0);
    glBlendFunc(GL_SRC_ALPHA, additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
    glBindVertexArray(billboardVao_);
    Upload(billboardBuffer_, verts.data(), verts.size() * sizeof(BillboardVertex), &billboardCapacity_);
    // Mode 0 is text: it goes by textBatches_, whose ranges index text3d_, so that must be the
    // vector passed in. Other modes draw the whole vector with one texture.
    if (mode == 0) {
        for (const Batch& b : textBatches_) {
            b.texture->Bind(0);
            glDrawArrays(GL_TRIANGLES, static_cast<GLint>(b.first), static_cast<GLsizei>(b.count));
            stats_.drawCalls++;
            stats_.triangles += static_cast<int>(b.count / 3);
        }
    } else {
        (texture ? texture : white_.get())->Bind(0);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(verts.size()));
        stats_.drawCalls++;
        stats_.triangles += static_cast<int>(verts.size() / 3);
    }
    glBindVertexArray(0);
}

// Runs last and without a depth test, so the UI covers the scene in the order it was submitted.
void Renderer::DrawUi() {
    if (ui_.empty()) return;
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha gets its own factors so that the framebuffer's alpha accumulates coverage; with
    // GL_SRC_ALPHA the source alpha would be multiplied by itself.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    uiProgram_->Use();
    boundProgram_ = uiProgram_.get();
    glUniform2f(uiProgram_->Uniform("u_screen"), static_cast<float>(width_), static_cast<float>(height_));
    glUniform1i(uiProgram_->Uniform("u_tex"), 0);
    glUniform1i(uiProgram_->Uniform("u_mode"), 0);
    glBindVertexArray(uiVao_);
    Upload(uiBuffer_, ui_.data(), ui_.size() * sizeof(UiVertex), &uiCapacity_);
    for (const Batch& b : uiBatches_) {
        // A batch may lie partly under the cover. One with first 0 and count 60 and a cover at 24
        // is drawn from vertex 24 with 36 vertices.
        if (b.first + b.count <= uiCover_) continue;  // under the cover
        const uint32_t first = std::max(b.first, uiCover_);
        b.texture->Bind(0);
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(first), static_cast<GLsizei>(b.first + b.count - first));
        stats_.drawCalls++;
        stats_.triangles += static_cast<int>(b.count / 3);
    }
    glBindVertexArray(0);
}

namespace {
// A 64-bit hash fed a word at a time: a frame's queues are tens of kilobytes,
// hashed in a small fraction of what drawing them costs.
struct Hasher {
    uint64_t h = 0x9e3779b97f4a7c15ull;
    void Word(uint64_t v) {
        h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
        h *= 0xff51afd7ed558ccdull;
    }
    // Hashes raw memory, so the types passed in must have no padding, whose bytes could differ
    // between equal values. Two floats that compare equal but differ in bits, such as 0 and -0,
    // merely cause a redraw.
    void Bytes(const void* data, size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (; n >= 8; n -= 8, p += 8) {
            uint64_t v;
            std::memcpy(&v, p, 8);
            Word(v);
        }
        uint64_t tail = 0;
        std::memcpy(&tail, p, n);
        // At most seven bytes are left, so on a little-endian machine the top byte is free for
        // their count; three zero bytes then hash differently from none.
        Word(tail ^ (uint64_t(n) << 56));
    }
    template <class T>
    void Value(const T& v) { Bytes(&v, sizeof v); }
    // Hashes the address alone; a change in what it points to goes unnoticed unless it is hashed
    // separately, as Fingerprint does for materials.
    void Pointer(const void* p) { Word(reinterpret_cast<uintptr_t>(p)); }
    template <class T>
    void Vector(const std::vector<T>& v) {
        // The length goes first so that the same bytes split differently between two neighbouring
        // queues give another hash.
        Word(v.size());
        Bytes(v.data(), v.size() * sizeof(T));
    }
};
}  // namespace

// Boils down everything queued or set that the picture depends on. Any new state that affects
// drawing must be added here, or EndFrame will take a changed frame for the old one and leave it
// undrawn.
uint64_t Renderer::Fingerprint() const {
    Hasher h;
    h.Value(width_);
    h.Value(height_);
    h.Value(letterbox_);
    if (letterbox_) {
        const int box[6] = {boxX_, boxY_, boxW_, boxH_, windowW_, windowH_};
        h.Value(box);
    }
    h.Value(clearColor_);
    h.Value(viewProj_);
    h.Value(cameraPos_);
    h.Value(toLight_);
    h.Value(lightColor_);
    h.Value(skyAmbient_);
    h.Value(groundAmbient_);
    h.Value(skyWanted_);
    if (skyWanted_) {
        h.Value(skyTop_);
        h.Value(skyBottom_);
    }
    // A material's values are read when it is drawn, so they count, not only which one it is.
    for (const MeshItem& it : items_) {
        h.Pointer(it.mesh);
        h.Value(it.model);
        const Material& m = *it.material;
        h.Pointer(&m);
        h.Value(m.shader);
        h.Value(m.color);
        h.Value(m.emission);
        h.Value(m.specular);
        h.Value(m.shininess);
        h.Value(m.cull);
        h.Value(m.renderOrder);
        h.Pointer(m.BaseMap());
        h.Value(m.BaseMapTransform());
    }
    // Occluders count although they draw nothing themselves, because they decide which items are
    // left out.
    h.Word(occluders_.size());
    for (const BoundingSphere& o : occluders_) {
        h.Value(o.centre);
        h.Value(o.radius);
    }
    h.Vector(shadows_);
    h.Vector(particlesAlpha_);
    h.Vector(particlesAdd_);
    h.Vector(text3d_);
    for (const Batch& b : textBatches_) {
        h.Pointer(b.texture);
        h.Word((uint64_t(b.first) << 32) | b.count);
    }
    h.Vector(ui_);
    for (const Batch& b : uiBatches_) {
        h.Pointer(b.texture);
        h.Word((uint64_t(b.first) << 32) | b.count);
    }
    return h.h;
}

// Draws the queues, or skips the work if nothing changed. The stats returned are a reference to a
// member that BeginFrame resets, so copy them to keep them.
const RenderStats& Renderer::EndFrame() {
    if (!ready_ || generation_ != GpuContext::Current()) {
        if (ready_) Log::Error("renderer: its GL context is gone; frame dropped");
        // What the framebuffer holds is unknown after a dropped frame, so the next good one must
        // be drawn even if its hash matches.
        drawnValid_ = false;
        return stats_;
    }
    // A screen at rest (a menu, a pause, a panel) is not drawn again: the
    // framebuffer already holds it, and the window need not show it anew.
    const uint64_t fingerprint = Fingerprint();
    if (drawnValid_ && fingerprint == drawnFingerprint_) {
        // Reports the counts of the frame still on screen, with redrawn telling the caller that
        // nothing new was drawn.
        stats_ = drawnStats_;
        stats_.redrawn = false;
        return stats_;
    }
    drawnFingerprint_ = fingerprint;
    // Forces the first ApplyMaterial to bind its program and send this frame's camera and light,
    // even if the same program was the last one used.
    boundProgram_ = nullptr;
    // glClear respects the depth mask: with writes off the depth buffer would keep its old
    // contents.
    glDepthMask(GL_TRUE);
    if (letterbox_) {
        glViewport(0, 0, windowW_, windowH_);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glViewport(boxX_, boxY_, boxW_, boxH_);
        // glClear ignores the viewport, so the scissor confines the second clear to the box and
        // leaves the bars black.
        glEnable(GL_SCISSOR_TEST);
        glScissor(boxX_, boxY_, boxW_, boxH_);
    } else {
        glViewport(0, 0, width_, height_);
    }
    glClearColor(clearColor_.r, clearColor_.g, clearColor_.b, clearColor_.a);
    glClearDepthf(1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (letterbox_) glDisable(GL_SCISSOR_TEST);
    glFrontFace(GL_CW);  // left-handed world: outward faces reach the screen clockwise
    glDisable(GL_BLEND);

    // Under an opaque full-screen image only the UI from it on shows.
    if (uiCovered_) return FinishWithUi();
    glEnable(GL_DEPTH_TEST);
    // Less-or-equal rather than less: the sky lies at the far plane, at the same depth of 1 as the
    // cleared buffer, and would otherwise fail the test everywhere.
    glDepthFunc(GL_LEQUAL);
    Cull(opaque_);
    CullOccluded(opaque_);
    Cull(transparent_);
    // Puts equal programs, materials and meshes side by side, which saves state changes and lets
    // DrawMeshes form instanced runs. renderOrder outranks that, and the index at the end makes
    // the order the same from frame to frame.
    std::sort(opaque_.begin(), opaque_.end(), [](const Order& a, const Order& b) {
        if (a.renderOrder != b.renderOrder) return a.renderOrder < b.renderOrder;
        if (a.shader != b.shader) return a.shader < b.shader;
        if (a.material != b.material) return a.material < b.material;
        if (a.mesh != b.mesh) return a.mesh < b.mesh;
        return a.index < b.index;
    });
    DrawMeshes(opaque_, false);

    // The sky after the opaque meshes, at the far plane: the depth test leaves
    // out its pixels wherever a mesh is, which on a software renderer are
    // pixels shaded for nothing (the planet covers much of the screen).
    if (skyWanted_) {
        glDepthMask(GL_FALSE);
        glDisable(GL_CULL_FACE);
        sky_->Use();
        boundProgram_ = sky_.get();
        glUniform3fv(sky_->Uniform("u_top"), 1, &skyTop_[0]);
        glUniform3fv(sky_->Uniform("u_bottom"), 1, &skyBottom_[0]);
        glBindVertexArray(emptyVao_);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glBindVertexArray(0);
        stats_.drawCalls++;
        stats_.triangles++;
    }

    // Everything after the opaque pass blends and leaves depth alone.
    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    if (!shadows_.empty()) {
        // Negative offsets pull the shadows towards the viewer in depth, so they win against the
        // ground they lie on.
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(-1.0f, -2.0f);
        DrawBillboards(shadows_, 1, nullptr, false, true);
        glDisable(GL_POLYGON_OFFSET_FILL);
    }

    // Set after the shadows because DrawBillboards leaves its own blend function behind.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Far to near within a renderOrder, as blending needs what lies behind to be there already.
    // Equal depths fall back to the order of submission, which keeps them from flickering.
    std::sort(transparent_.begin(), transparent_.end(), [](const Order& a, const Order& b) {
        if (a.renderOrder != b.renderOrder) return a.renderOrder < b.renderOrder;
        if (a.depth != b.depth) return a.depth > b.depth;
        return a.index < b.index;
    });
    boundProgram_ = nullptr;
    DrawMeshes(transparent_, true);

    // ApplyMaterial may have left culling on for the last mesh, which could drop billboard quads.
    glDisable(GL_CULL_FACE);
    DrawBillboards(text3d_, 0, nullptr, false, false);
    DrawBillboards(particlesAlpha_, 1, nullptr, false, false);
    DrawBillboards(particlesAdd_, 1, nullptr, true, false);

    return FinishWithUi();
}

// Shared end of the full path and of the one where a full-screen image hides the scene. Puts depth
// writes and blending back and remembers the stats, which marks the fingerprint taken in EndFrame
// as truly drawn.
const RenderStats& Renderer::FinishWithUi() {
    DrawUi();
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    drawnStats_ = stats_;
    drawnValid_ = true;
    return stats_;
}

// Reads back the whole window when letterboxed, bars included, or else the frame. The result is
// tightly packed RGBA with the top row first; width and height may be null.
bool Renderer::ReadPixels(std::vector<uint8_t>& rgba, int* width, int* height) const {
    if (!GpuContext::Alive()) return false;
    const int w = letterbox_ ? windowW_ : width_, h = letterbox_ ? windowH_ : height_;
    rgba.resize(static_cast<size_t>(w) * h * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    if (glGetError() != GL_NO_ERROR) return false;
    // GL reads bottom row first; files and callers want the top row first.
    const size_t row = static_cast<size_t>(w) * 4;
    std::vector<uint8_t> tmp(row);
    // Swaps rows from the outside in. With h = 5, rows 0 and 4 and then 1 and 3 change places,
    // while the middle row stays put.
    for (int y = 0; y < h / 2; ++y) {
        uint8_t* a = rgba.data() + y * row;
        uint8_t* b = rgba.data() + (h - 1 - y) * row;
        std::memcpy(tmp.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, tmp.data(), row);
    }
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;  // screenshots are opaque
    if (width) *width = w;
    if (height) *height = h;
    return true;
}

// Expects rows from the top down without padding, as ReadPixels delivers them.
bool Renderer::SavePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba,
                       std::string* err) {
    // The PNG writer gets a bare pointer and reads height * width * 4 bytes from it, so the size
    // has to match: a 2 x 2 image needs exactly 16 bytes.
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * height * 4) {
        if (err) *err = "png '" + path + "': pixel buffer does not match " + std::to_string(width) + " x " + std::to_string(height);
        return false;
    }
    if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4)) {
        if (err) *err = "png '" + path + "': could not write the file";
        return false;
    }
    return true;
}

// Reads what the framebuffer holds now, so call it after EndFrame. The error text comes from
// whichever step failed, reading or writing.
bool Renderer::Screenshot(const std::string& path, std::string* err) const {
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    if (!ReadPixels(px, &w, &h)) {
        if (err) *err = "screenshot: could not read the framebuffer";
        return false;
    }
    return SavePng(path, w, h, px, err);
}
