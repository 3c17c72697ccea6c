#pragma once
// A TrueType font baked once into an atlas at a generous size; drawn smaller
// with mipmapped linear filtering, which keeps edges smooth. The atlas holds
// every character of Basic Latin, Latin-1, Latin Extended-A, Greek, Cyrillic
// and the common punctuation that the font has, plus any extra code points
// the caller names (the string tables' own, listed at build time). Sizes below
// are in pixels of the final text height (the em height stb_truetype calls
// "pixel height"). Text is UTF-8; a character outside the atlas shows as '?',
// and the renderer counts each one it draws.
//
// stb_truetype trusts its input, so fonts come from our own content only; we
// still check the file is a font before handing it over.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class Texture;

class Font {
public:
    struct Glyph {
        // Quad relative to the pen on the baseline, y up, in baked pixels.
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        // Atlas uv, GL convention (v = 0 at the bottom).
        float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
        float advance = 0;
    };

    static std::shared_ptr<Font> Load(const std::string& path, std::string* err, float bakeSize = 64.0f,
                                      const std::vector<uint32_t>& extra = {});
    static std::shared_ptr<Font> LoadFromMemory(std::vector<uint8_t> ttf, std::string* err, float bakeSize = 64.0f,
                                                const std::vector<uint32_t>& extra = {});

    // The code point ranges (first, last) always baked, as far as the font has them.
    static const std::vector<std::pair<uint32_t, uint32_t>>& Blocks();
    // "1F600\n20AC\n": one hexadecimal code point a line, '#' starts a comment.
    static std::vector<uint32_t> ParseCodepoints(std::string_view text);

    // The glyph for a code point, or '?' for one we did not bake.
    const Glyph& Find(uint32_t codepoint) const;
    bool Has(uint32_t codepoint) const { return Slot(codepoint) >= 0; }
    size_t GlyphCount() const { return codes_.size(); }
    // Extra advance between two glyphs, in baked pixels (ASCII pairs only).
    float Kerning(uint32_t left, uint32_t right) const;
    float BakeSize() const { return bakeSize_; }
    float Ascent(float pixelSize) const { return ascent_ * pixelSize / bakeSize_; }
    float Descent(float pixelSize) const { return descent_ * pixelSize / bakeSize_; }  // negative
    float LineHeight(float pixelSize) const { return lineHeight_ * pixelSize / bakeSize_; }

    // Width of one line (stops at '\n'), and of the widest line of a text.
    float MeasureLine(std::string_view line, float pixelSize) const;
    float MeasureWidth(std::string_view text, float pixelSize) const;
    // Height of a (multi-line) text block: lines * line height.
    float MeasureHeight(std::string_view text, float pixelSize) const;

    const std::shared_ptr<Texture>& Atlas() const { return atlas_; }

    // UTF-8 decoding: the code point at text[i], advancing i. Broken sequences
    // give U+FFFD and move on by one byte.
    static uint32_t NextCodepoint(std::string_view text, size_t& i);

private:
    Font() = default;
    static constexpr int kFirstAscii = 32, kLastAscii = 126;
    int Slot(uint32_t cp) const;

    float bakeSize_ = 64.0f;
    float ascent_ = 0, descent_ = 0, lineHeight_ = 0;
    std::vector<uint32_t> codes_;                  // baked code points, ascending; ASCII first
    std::vector<Glyph> glyphs_;                    // by Slot(): the same order
    std::vector<int8_t> kerning_;                  // ASCII x ASCII, in baked pixels, rounded
    std::shared_ptr<Texture> atlas_;
};
