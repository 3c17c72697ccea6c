// Every text a player meets stands out from what is drawn behind it: at least
// 4.5:1, or 3:1 for text 24 units and larger on the 1080-wide reference canvas
// (the usual thresholds for normal and large text). Behind a text is every
// image drawn before it under its glyphs: sprite pixels (read from the PNGs)
// times the image's colour, blended as the renderer blends. Where the world
// shows through, it counts as black and as white; the menus' background is
// each world's picture in turn. Disabled buttons are exempt, as usual.
#include <gtest/gtest.h>
#include <stb_image.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Assets.h"
#include "platform/render/Font.h"
#include "ui/UiDriver.h"

namespace {
using glm::vec3;
using glm::vec4;

struct Picture {
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    // Straight RGBA 0..1 at (x, y) in sprite pixels, y up.
    vec4 At(float x, float y) const {
        const int ix = std::clamp(static_cast<int>(x), 0, w - 1);
        const int iy = std::clamp(h - 1 - static_cast<int>(y), 0, h - 1);
        const uint8_t* p = &rgba[(static_cast<size_t>(iy) * w + ix) * 4];
        return vec4(p[0], p[1], p[2], p[3]) / 255.0f;
    }
};

// Sprites by file stem, read from the content's PNGs once.
const Picture* PictureOf(const std::string& stem) {
    static std::map<std::string, std::unique_ptr<Picture>> cache;
    auto it = cache.find(stem);
    if (it != cache.end()) return it->second.get();
    std::unique_ptr<Picture> pic;
    for (const char* dir : {"/textures/ui/", "/textures/backgrounds/"}) {
        const std::string file = std::string(GT_CONTENT_DIR) + dir + stem + ".png";
        int n = 0;
        pic = std::make_unique<Picture>();
        if (uint8_t* px = stbi_load(file.c_str(), &pic->w, &pic->h, &n, 4)) {
            pic->rgba.assign(px, px + static_cast<size_t>(pic->w) * pic->h * 4);
            stbi_image_free(px);
            break;
        }
        pic.reset();
    }
    return (cache[stem] = std::move(pic)).get();
}

double Luminance(vec3 c) {
    auto lin = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * lin(c.r) + 0.7152 * lin(c.g) + 0.0722 * lin(c.b);
}

double Contrast(vec3 a, vec3 b) {
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

vec3 Over(vec4 top, vec3 under) { return vec3(top) * top.a + under * (1.0f - top.a); }

// The image's colour at a screen point: sprite pixel (nine-slice aware) times its colour.
vec4 ImageAt(const Image& img, const Rect& r, float borderScale, glm::vec2 p, const Picture* pic) {
    const vec4 tint = img.DrawColor();
    if (!img.GetSprite() || !pic) return tint;
    const Sprite& s = *img.GetSprite();
    float sx, sy;
    if (img.DrawsSliced()) {
        auto axis = [&](float at, float lo, float hi, float b0, float b1, float size) {
            if (at - lo < b0 * borderScale) return (at - lo) / borderScale;
            if (hi - at < b1 * borderScale) return size - (hi - at) / borderScale;
            return size * 0.5f;
        };
        sx = axis(p.x, r.min.x, r.max.x, s.border.x, s.border.z, static_cast<float>(pic->w));
        sy = axis(p.y, r.min.y, r.max.y, s.border.y, s.border.w, static_cast<float>(pic->h));
    } else {
        sx = (p.x - r.min.x) / r.Width() * pic->w;
        sy = (p.y - r.min.y) / r.Height() * pic->h;
    }
    return pic->At(sx, sy) * tint;
}

bool InDisabledButton(const SceneObject& o) {
    for (const Transform* t = &o.GetTransform(); t; t = t->Parent())
        if (const Button* b = t->Owner()->GetComponent<Button>()) return !b->Interactable();
    return false;
}

// Every drawn text of the screen as it is now against what is behind it; the worst ratio of each.
void CheckShownTexts(UiDriver& d, const Font& font, const std::string& state) {
    const auto& elements = d.Ui().Elements();
    std::vector<std::string> worlds;
    for (const char* w : {"Earth", "Desert", "Fossil", "Candy", "Egypt", "Racing"}) worlds.push_back(std::string("bg_") + w);
    int texts = 0;
    for (size_t i = 0; i < elements.size(); ++i) {
        const auto& e = elements[i];
        const TextLabel* l = e.object->GetComponent<TextLabel>();
        if (!l || l->Text().empty() || e.clip.Empty() || InDisabledButton(*e.object)) continue;
        const glm::vec2 k = glm::abs(e.place.scale) * e.place.screenScale;
        if (!(k.x > 0.0f && k.y > 0.0f)) continue;
        const float px = l->FontSize() * k.y;
        const float units = l->FontSize() * std::abs(e.place.scale.y);  // on the reference canvas
        const double need = units >= 24.0f ? 3.0 : 4.5;
        // The glyphs' box inside the label's rectangle, as the renderer aligns it.
        const float w = font.MeasureWidth(l->Text(), px), h = font.MeasureHeight(l->Text(), px);
        const Rect& r = e.screen;
        const float x0 = l->HorizontalAlign() == HAlign::Left    ? r.min.x
                         : l->HorizontalAlign() == HAlign::Right ? r.max.x - w
                                                                 : r.Center().x - w * 0.5f;
        const float y0 = l->VerticalAlign() == VAlign::Bottom ? r.min.y
                         : l->VerticalAlign() == VAlign::Top  ? r.max.y - h
                                                              : r.Center().y - h * 0.5f;
        double worst = 1e9;
        for (int sxi = 0; sxi < 5; ++sxi)
            for (int syi = 0; syi < 3; ++syi) {
                const glm::vec2 p(x0 + w * (0.1f + 0.2f * sxi), y0 + h * (0.3f + 0.2f * syi));
                // Only what is on the screen (a menu slid away for a run is not).
                if (!e.clip.Contains(p)) continue;
                for (vec3 base : {vec3(0.0f), vec3(1.0f)}) {
                    // Each world's picture where the menus' background is drawn.
                    std::vector<vec3> under{base};
                    for (size_t j = 0; j < i; ++j) {
                        const auto& b = elements[j];
                        const Image* img = b.object->GetComponent<Image>();
                        if (!img || !b.clip.Contains(p)) continue;
                        const Rect ir = img->DrawRect(b.screen);
                        if (!ir.Contains(p)) continue;
                        const glm::vec2 bk = glm::abs(b.place.scale) * b.place.screenScale;
                        const std::string stem = img->GetSprite() ? img->GetSprite()->name : "";
                        std::vector<vec3> next;
                        const bool world = stem.rfind("bg_", 0) == 0;
                        for (const vec3& u : under)
                            for (const std::string& s : world ? worlds : std::vector<std::string>{stem})
                                next.push_back(Over(ImageAt(*img, ir, std::min(bk.x, bk.y), p, PictureOf(s)), u));
                        under = next;
                    }
                    for (const vec3& u : under) {
                        const vec3 ink = Over(l->Color(), u);
                        worst = std::min(worst, Contrast(ink, u));
                    }
                }
            }
        if (worst > 1e8) continue;
        ++texts;
        EXPECT_GE(worst, need) << state << ": \"" << l->Text() << "\" (" << e.object->Name() << ", " << units
                               << " units) has " << worst << ":1 at worst";
    }
    EXPECT_GT(texts, 0) << state;
}
}  // namespace

TEST(Contrast, EveryTextOnEveryScreenStandsOutFromWhatIsBehindIt) {
    UiDriver d;
    d.Launch();
    std::string err;
    auto font = Assets::Load<Font>("fonts/Comfortaa-Bold.ttf", &err);
    ASSERT_TRUE(font) << err;
    auto check = [&](const std::string& state) { CheckShownTexts(d, *font, state); };
    check("first launch: the tutorial over the menu");
    d.DismissTutorial();
    check("main menu");
    d.Tap("Settings");
    check("settings");
    d.Tap("Done");
    d.Tap("Levels");
    d.Seconds(0.5f);
    check("worlds");
    d.Tap("Desert");
    d.Frames(5);
    check("not enough coins");
    d.Tap("Earth");
    d.Seconds(0.5f);
    check("levels");
    d.Tap("Back");
    d.Tap("Back");
    d.Tap("Shop");
    d.Seconds(1.0f);
    check("shop");
    d.Tap("Close");
    d.Seconds(0.5f);
    d.StartRun();
    check("run");
    d.Tap("Pause");
    check("paused");
    d.Tap("Resume");
    d.Seconds(0.3f);
    d.WinRun();
    d.Seconds(1.5f);
    check("level passed");
    d.At("Canvas/Level Passed")->SetActive(false);
    d.At("Canvas/Level Failed")->SetActive(true);
    d.Seconds(1.0f);
    check("level failed");
    d.At("Canvas/Level Failed")->SetActive(false);
    d.At("Canvas/Gift Panel")->SetActive(true);
    d.Frames(1);
    check("gift");
}
