/*
 * Turns the scene into one frame of renderer submissions, with world objects first, then
 * world-space labels, the canvases and last the advertising. Everything is submitted between
 * BeginFrame and EndFrame. Meshes, particles and shadows go in as the object walk meets them,
 * while labels are collected and sorted first because they compete for room on screen. The
 * canvases are painted by the scene's UiSystem through a small adapter that clips before
 * submitting. One font serves all the text; if it cannot be loaded the frame is drawn without
 * text.
 */
#include "platform/app/SceneRenderer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/ads/AdService.h"
#include "platform/core/Assets.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/Font.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"
#include "platform/render/SceneRendering.h"
#include "platform/render/Texture.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/TextLabel.h"
#include "platform/core/Strings.h"
#include "platform/ui/UiPainter.h"
#include "platform/ui/UiSystem.h"

namespace {
// Hands what the UI system paints to the renderer. It borrows both the renderer and the font, so
// it must not outlive the Draw call that makes it. The font may be null.
class Painter final : public UiPainter {
public:
    Painter(Renderer& r, const Font* font) : r_(r), font_(font) {}
    void DrawImage(const Rect& rect, const Sprite* sprite, const glm::vec4& colour, bool sliced, float borderScale,
                   const Rect& clip) override {
        Rect shown = rect.Intersect(clip);
        if (shown.Empty()) return;
        glm::vec4 uv = sprite ? sprite->uv : glm::vec4(0, 0, 1, 1);
        if (!(shown == rect) && !sliced) {
            // Cut the picture where the clip cuts the rectangle.
            const glm::vec2 size = rect.Size();
            // a and b are the visible part as fractions of the rectangle. One that spans x 100 to
            // 300, clipped at 150, has a.x = 50 / 200 = 0.25 and b.x = 1, so a uv range of 0.5 to
            // 0.9 shrinks to 0.6 to 0.9.
            const glm::vec2 a = (shown.min - rect.min) / size, b = (shown.max - rect.min) / size;
            const glm::vec2 uv0(uv.x, uv.y), uv1(uv.z, uv.w);
            uv = glm::vec4(glm::mix(uv0, uv1, a), glm::mix(uv0, uv1, b));
        }
        // The border stays in texels: the renderer scales only its screen
        // insets, so the corners show the whole rounded corner of the picture.
        const glm::vec4 border = sliced && sprite ? sprite->border : glm::vec4(0.0f);
        r_.SubmitUIImage({shown.min.x, shown.min.y, shown.Width(), shown.Height()},
                         sprite && sprite->texture ? sprite->texture.get() : nullptr, uv, colour, border, borderScale);
    }
    void DrawText(const Rect& rect, const std::string& text, float pixelSize, const glm::vec4& colour, HAlign h,
                  VAlign v, bool, const Rect& clip) override {
        // Text is drawn whole or not at all, depending on whether the centre of its rectangle lies
        // inside the clip. A line that is a third outside still shows in full.
        if (!font_ || text.empty() || !clip.Contains(rect.Center())) return;
        const TextAlignH ah = h == HAlign::Left ? TextAlignH::Left : h == HAlign::Right ? TextAlignH::Right : TextAlignH::Center;
        const TextAlignV av = v == VAlign::Top ? TextAlignV::Top : v == VAlign::Bottom ? TextAlignV::Bottom : TextAlignV::Middle;
        r_.SubmitUIText({rect.min.x, rect.min.y, rect.Width(), rect.Height()}, text, *font_, pixelSize, colour, ah, av);
    }

private:
    Renderer& r_;
    const Font* font_;
};
}  // namespace

SceneRenderer::SceneRenderer(Renderer& r) : r_(r) {}
SceneRenderer::~SceneRenderer() = default;

int SceneRenderer::DrawCalls() const { return r_.Stats().drawCalls; }

// Without a main camera the scene's objects and labels are skipped, but a default sky, the
// canvases and the advertising still appear.
void SceneRenderer::Draw(Scene& scene, int width, int height) {
    // Loaded on first use: the window exists before the asset loaders do.
    if (!font_ && !fontTried_) {
        // Set before the load, so a missing font is tried and logged once instead of every frame.
        fontTried_ = true;
        std::string err;
        font_ = Assets::Load<Font>("fonts/Comfortaa-Bold.ttf", &err);
        if (!font_) Log::Error("no font, so no text: " + err);
    }
    r_.BeginFrame(width, height);
    Camera* cam = Camera::Main();
    if (cam) {
        r_.SetCamera(cam->View(), cam->Projection(), cam->GetTransform().Position());
        r_.DrawSky(glm::vec3(cam->SkyTop()), glm::vec3(cam->SkyBottom()));
    } else {
        r_.DrawSky({0.35f, 0.62f, 0.95f}, {0.78f, 0.9f, 1.0f});
    }
    if (Light* l = Light::Main())
        r_.SetLight(l->GetTransform().Forward(), l->Colour(), l->AmbientSky(), l->AmbientGround());

    if (cam) {
        // World labels are drawn after the pass, nearest first, so a label
        // that a nearer one covers on screen can be left out (see below).
        std::vector<WorldLabel>& labels = labels_;
        // The entries hold raw TextLabel pointers from the previous frame, whose objects may be
        // gone by now, so they are dropped before anything reads them.
        labels.clear();
        const glm::vec3 eye = cam->GetTransform().Position();
        const glm::vec3 right = cam->GetTransform().Right(), up = cam->GetTransform().Up();
        const glm::vec3 ahead = cam->GetTransform().Forward();
        for (const auto& o : scene.Objects()) {
            if (!o->ActiveInHierarchy()) continue;
            for (const auto& c : o->Components()) {
                if (auto* mr = dynamic_cast<MeshRenderer*>(c.get())) {
                    MeshFilter* mf = o->GetComponent<MeshFilter>();
                    if (mr->Visible() && mf && mf->GetMesh() && mr->GetMaterial()) {
                        const glm::mat4 model = o->GetTransform().WorldMatrix();
                        r_.Submit(*mf->GetMesh(), *mr->GetMaterial(), model);
                        // An occluder is submitted in addition to its normal draw, with the same
                        // matrix, so the two coincide.
                        if (mr->Occluder()) r_.SubmitOccluder(*mf->GetMesh(), *mr->GetMaterial(), model);
                    }
                } else if (auto* pe = dynamic_cast<ParticleEffect*>(c.get())) {
                    for (const auto& p : pe->Particles()) {
                        // Runs from 0 at birth to 1 at the end: age 0.5 of life 2 gives 0.25. A
                        // life of zero counts as over, which avoids the division.
                        const float t = p.life > 0 ? p.age / p.life : 1;
                        r_.SubmitParticle(p.position, pe->SizeAt(t), pe->ColourAt(t),
                                          pe->Additive() ? ParticleBlend::Additive : ParticleBlend::Alpha);
                    }
                } else if (auto* bs = dynamic_cast<BlobShadow*>(c.get())) {
                    Transform* parent = o->GetTransform().Parent();
                    // A shadow with a parent follows the parent's position and up, not its own
                    // transform. With an upright parent at height 1 and a drop of 0.9 it lies at
                    // height 0.1.
                    const Transform& base = parent ? *parent : o->GetTransform();
                    // Hides the camera's up within this branch; the label boxes further down use
                    // the camera's.
                    const glm::vec3 up = base.Up();
                    r_.SubmitBlobShadow(base.Position() - up * bs->Drop(), up, bs->Radius(), bs->Opacity());
                } else if (auto* tl = dynamic_cast<TextLabel*>(c.get())) {
                    // With no font the list stays empty, which is what lets the loop below
                    // dereference font_ unchecked.
                    if (font_ && tl->IsWorldSpace() && !tl->Text().empty()) {
                        const glm::vec3 at = o->GetTransform().Position();
                        // Depth is measured along the view direction, not straight to the label,
                        // and is negative behind the eye.
                        labels.push_back({tl, at, glm::dot(at - eye, ahead)});
                    }
                }
            }
        }
        // Labels fade out with distance, so far ones never pile into each
        // other; and of two that overlap on screen (the worths of a line of
        // coins seen along the line) only the nearer is drawn.
        constexpr float kNear = 11, kFar = 15;
        std::sort(labels.begin(), labels.end(), [](const WorldLabel& a, const WorldLabel& b) { return a.depth < b.depth; });
        std::vector<LabelBox>& drawn = drawnLabels_;
        drawn.clear();
        for (const WorldLabel& l : labels) {
            // Fading goes by straight distance: full up to 11, gone at 15, and at 13 it is (15 -
            // 13) / 4 = 0.5.
            const float fade = std::clamp((kFar - glm::length(l.at - eye)) / (kFar - kNear), 0.0f, 1.0f);
            // The boxes below divide by depth, so labels level with or behind the eye must go
            // first. A label skipped here is not in drawn and so hides no other.
            if (fade <= 0 || l.depth < 0.01f) continue;
            const float h = l.label->WorldHeight();
            // Projects the label onto a plane one unit ahead: 2 to the right at depth 10 gives x
            // 0.2, and text 1.5 wide gives halfW 0.075. The field of view would scale all boxes
            // alike, so the overlap test does without it.
            const LabelBox b{glm::dot(l.at - eye, right) / l.depth, glm::dot(l.at - eye, up) / l.depth,
                        0.5f * font_->MeasureWidth(l.label->Text(), h) / l.depth,
                        0.5f * font_->MeasureHeight(l.label->Text(), h) / l.depth};
            // Boxes overlap when their centres are closer than the summed half sizes on both axes.
            // The test sees only labels already accepted, so the nearer one wins only because the
            // list is sorted, and a rejected label cannot block a third.
            if (std::any_of(drawn.begin(), drawn.end(), [&](const LabelBox& n) {
                    return std::abs(n.x - b.x) < n.halfW + b.halfW && std::abs(n.y - b.y) < n.halfH + b.halfH;
                }))
                continue;
            drawn.push_back(b);
            glm::vec4 colour = l.label->Color();
            colour.a *= fade;
            r_.SubmitText3D(l.label->Text(), *font_, l.at, l.label->WorldHeight(), colour);
        }
    }

    Painter painter(r_, font_.get());
    scene.System<UiSystem>().Draw(painter);

    // The banner sits at its place once shown; the overlay covers everything.
    AdService& ads = AdService::Get();
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    if (ads.BannerShown()) {
        const glm::vec4 b = ads.BannerRect(w, h);
        const float x = b.x, y = b.y, bw = b.z, bh = b.w;
        r_.SubmitUIImage({x, y, bw, bh}, nullptr, {0, 0, 1, 1}, {0.12f, 0.13f, 0.18f, 0.92f});
        if (font_) r_.SubmitUIText({x, y, bw, bh}, Strings::Get("ad.banner"), *font_, bh * 0.42f, {1, 1, 1, 0.9f});
    }
    if (const auto& ov = ads.CurrentOverlay()) {
        r_.SubmitUIImage({0, 0, w, h}, nullptr, {0, 0, 1, 1}, {0.05f, 0.06f, 0.1f, 0.96f});
        if (font_) {
            r_.SubmitUIText({0, h * 0.55f, w, h * 0.1f}, Strings::Get("ad.test"), *font_, h * 0.04f, {1, 1, 1, 1});
            // Rounds up, so 4.2 shows 5 and exactly 4 shows 4. At zero the string is empty and no
            // number is drawn.
            const std::string left = ov->remaining > 0 ? std::to_string(static_cast<int>(ov->remaining + 0.999f)) : "";
            if (!left.empty())
                r_.SubmitUIText({0, h * 0.42f, w, h * 0.1f}, left, *font_, h * 0.08f, {1, 0.85f, 0.3f, 1});
        }
        for (const auto& b : ov->buttons) {
            // The colour goes by the fixed label, not by the translated text drawn from b.key, so
            // it is the same in every language.
            r_.SubmitUIImage(b.rect, nullptr, {0, 0, 1, 1}, b.label == "Skip" ? glm::vec4(0.3f, 0.3f, 0.36f, 1) : glm::vec4(0.2f, 0.7f, 0.35f, 1));
            if (font_) {
                // Sized so the longest translation still fits the button.
                const std::string& text = Strings::Get(b.key);
                // The size is at most 45% of the button's height. On a 200 by 60 button that is
                // 27; a text of 20 bytes gets 200 * 1.6 / 20 = 16. The length counts bytes, so
                // accented letters weigh more, and the minimum of 4 also covers an empty text.
                const float size = std::min(b.rect.w * 0.45f, b.rect.z * 1.6f / std::max<size_t>(text.size(), 4));
                r_.SubmitUIText(b.rect, text, *font_, size, {1, 1, 1, 1});
            }
        }
    }
    r_.EndFrame();
}
