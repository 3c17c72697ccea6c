#include "platform/render/Font.h"

#include <algorithm>
#include <cmath>

#include <stb_rect_pack.h>
#include <stb_truetype.h>

#include "platform/io/File.h"
#include "platform/render/Texture.h"

namespace {
constexpr int kAtlasWidth = 1024;
// Tall enough for every block below at the default bake size; the atlas is
// cut to the rows the glyphs use, and stays within what WebGL 2 guarantees.
constexpr int kAtlasMaxHeight = 2048;
constexpr int kAscii = 126 - 32 + 1;
}  // namespace

const std::vector<std::pair<uint32_t, uint32_t>>& Font::Blocks() {
    static const std::vector<std::pair<uint32_t, uint32_t>> blocks = {
        {0x20, 0x7E},      // Basic Latin
        {0xA0, 0xFF},      // Latin-1
        {0x100, 0x17F},    // Latin Extended-A
        {0x370, 0x3FF},    // Greek
        {0x400, 0x4FF},    // Cyrillic
        {0x2010, 0x2027},  // dashes, quotation marks, ellipsis
        {0x20AC, 0x20AC},  // euro sign
    };
    return blocks;
}

std::vector<uint32_t> Font::ParseCodepoints(std::string_view text) {
    std::vector<uint32_t> out;
    size_t i = 0;
    while (i < text.size()) {
        size_t end = text.find('\n', i);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(i, end - i);
        i = end + 1;
        if (const size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        uint32_t cp = 0;
        int digits = 0;
        for (char c : line) {
            const int v = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10
                          : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
            if (v < 0) {
                if (c == ' ' || c == '\t' || c == '\r') continue;
                digits = 0;  // not a code point: the line is skipped
                break;
            }
            if (++digits > 6) break;
            cp = cp * 16 + static_cast<uint32_t>(v);
        }
        if (digits > 0 && digits <= 6 && cp <= 0x10FFFF) out.push_back(cp);
    }
    return out;
}

int Font::Slot(uint32_t cp) const {
    // ASCII is always baked and comes first.
    if (cp >= kFirstAscii && cp <= kLastAscii) return static_cast<int>(cp - kFirstAscii);
    auto it = std::lower_bound(codes_.begin() + kAscii, codes_.end(), cp);
    return it != codes_.end() && *it == cp ? static_cast<int>(it - codes_.begin()) : -1;
}

std::shared_ptr<Font> Font::Load(const std::string& path, std::string* err, float bakeSize,
                                 const std::vector<uint32_t>& extra) {
    std::string why;
    auto bytes = File::ReadBytes(path, &why, 32u * 1024u * 1024u);
    if (!bytes) {
        if (err) *err = "font '" + path + "': " + why;
        return nullptr;
    }
    auto f = LoadFromMemory(std::move(*bytes), &why, bakeSize, extra);
    if (!f && err) *err = "font '" + path + "': " + why;
    return f;
}

std::shared_ptr<Font> Font::LoadFromMemory(std::vector<uint8_t> ttf, std::string* err, float bakeSize,
                                           const std::vector<uint32_t>& extra) {
    auto fail = [&](const std::string& why) -> std::shared_ptr<Font> {
        if (err) *err = why;
        return nullptr;
    };
    if (ttf.size() < 12) return fail("too short to be a font");
    const uint8_t* d = ttf.data();
    const bool sfnt = (d[0] == 0 && d[1] == 1 && d[2] == 0 && d[3] == 0) || std::equal(d, d + 4, "true") ||
                      std::equal(d, d + 4, "OTTO");
    if (!sfnt) return fail("not a TrueType/OpenType font");
    if (!(bakeSize >= 8.0f && bakeSize <= 160.0f)) return fail("bake size must be within 8..160 px");
    stbtt_fontinfo info;
    const int offset = stbtt_GetFontOffsetForIndex(d, 0);
    if (offset < 0 || !stbtt_InitFont(&info, d, offset)) return fail("the font's tables could not be read");

    std::shared_ptr<Font> font(new Font());
    font->bakeSize_ = bakeSize;
    const float scale = stbtt_ScaleForPixelHeight(&info, bakeSize);
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    font->ascent_ = ascent * scale;
    font->descent_ = descent * scale;
    font->lineHeight_ = (ascent - descent + gap) * scale;

    // ASCII first (whatever the font lacks there still gets its slot), then
    // every other wanted code point the font really has, ascending.
    std::vector<int> codes;
    for (uint32_t cp = kFirstAscii; cp <= kLastAscii; ++cp) codes.push_back(static_cast<int>(cp));
    std::vector<uint32_t> more = extra;
    for (const auto& [first, last] : Blocks())
        for (uint32_t cp = first; cp <= last; ++cp) more.push_back(cp);
    std::sort(more.begin(), more.end());
    more.erase(std::unique(more.begin(), more.end()), more.end());
    for (uint32_t cp : more)
        if ((cp < kFirstAscii || cp > kLastAscii) && cp <= 0x10FFFF && stbtt_FindGlyphIndex(&info, static_cast<int>(cp)) != 0)
            codes.push_back(static_cast<int>(cp));

    std::vector<uint8_t> alpha(static_cast<size_t>(kAtlasWidth) * kAtlasMaxHeight, 0);
    std::vector<stbtt_packedchar> packed(codes.size());
    stbtt_pack_context pc;
    // Wide padding so mip levels don't bleed neighbours into each other.
    if (!stbtt_PackBegin(&pc, alpha.data(), kAtlasWidth, kAtlasMaxHeight, 0, 4, nullptr))
        return fail("could not start packing");
    stbtt_pack_range range = {};
    range.font_size = bakeSize;
    range.array_of_unicode_codepoints = codes.data();
    range.num_chars = static_cast<int>(codes.size());
    range.chardata_for_range = packed.data();
    const int ok = stbtt_PackFontRanges(&pc, d, 0, &range, 1);
    stbtt_PackEnd(&pc);
    if (!ok) return fail("the glyphs did not fit the atlas");
    font->codes_.assign(codes.begin(), codes.end());

    // The glyphs fill the top of the sheet: the atlas keeps only those rows
    // and a margin of empty ones, a multiple of 64 tall so that the mip levels
    // text is ever drawn from (down to 1/64) average the same texels as in
    // the full sheet, and clamping at the cut never reaches a glyph.
    int used = 0;
    for (const stbtt_packedchar& p : packed) used = std::max<int>(used, p.y1);
    const int height = std::min(kAtlasMaxHeight, (used + 64 + 63) / 64 * 64);
    alpha.resize(static_cast<size_t>(kAtlasWidth) * height);
    alpha.shrink_to_fit();

    font->glyphs_.resize(packed.size());
    for (size_t i = 0; i < packed.size(); ++i) {
        const stbtt_packedchar& p = packed[i];
        Glyph& g = font->glyphs_[i];
        g.x0 = p.xoff;
        g.x1 = p.xoff2;
        g.y0 = -p.yoff2;  // stb measures y downwards
        g.y1 = -p.yoff;
        g.u0 = p.x0 / float(kAtlasWidth);
        g.u1 = p.x1 / float(kAtlasWidth);
        g.v0 = 1.0f - p.y1 / float(height);
        g.v1 = 1.0f - p.y0 / float(height);
        g.advance = p.xadvance;
    }
    font->kerning_.assign(kAscii * kAscii, 0);
    for (int a = 0; a < kAscii; ++a)
        for (int b = 0; b < kAscii; ++b) {
            float k = stbtt_GetCodepointKernAdvance(&info, a + kFirstAscii, b + kFirstAscii) * scale;
            font->kerning_[a * kAscii + b] = static_cast<int8_t>(std::clamp(std::lround(k), -127l, 127l));
        }

    // White with coverage in alpha, as luminance and alpha (half the bytes of
    // RGBA): the UI shader samples it as any other image. Only the coverage
    // stays on the CPU, to make the pixels again if the context is rebuilt.
    auto coverage = std::make_shared<const std::vector<uint8_t>>(std::move(alpha));
    font->atlas_ = Texture::Generated(
        kAtlasWidth, height,
        [coverage] {
            std::vector<uint8_t> la(coverage->size() * 2);
            for (size_t i = 0; i < coverage->size(); ++i) {
                la[2 * i] = 255;
                la[2 * i + 1] = (*coverage)[i];
            }
            return la;
        },
        TextureWrap::Clamp, nullptr, TexelFormat::LuminanceAlpha);
    return font;
}

const Font::Glyph& Font::Find(uint32_t cp) const {
    int s = Slot(cp);
    // '?' lies in the ASCII range, so the index is valid for any code point, control characters
    // included.
    if (s < 0) s = Slot('?');
    return glyphs_[s];
}

float Font::Kerning(uint32_t left, uint32_t right) const {
    if (left < kFirstAscii || left > kLastAscii || right < kFirstAscii || right > kLastAscii) return 0.0f;
    return kerning_[(left - kFirstAscii) * kAscii + (right - kFirstAscii)];
}

float Font::MeasureLine(std::string_view line, float pixelSize) const {
    float w = 0.0f;
    uint32_t prev = 0;
    for (size_t i = 0; i < line.size();) {
        uint32_t cp = NextCodepoint(line, i);
        if (cp == '\n') break;
        // prev is 0 at the start of a line, where there is no pair to kern. Kerning takes the
        // original code points, so a character shown as '?' gets none.
        w += Find(cp).advance + (prev ? Kerning(prev, cp) : 0.0f);
        prev = cp;
    }
    // Advances adding up to 96 in a font baked at 48 measure 48 at pixel size 24.
    return w * pixelSize / bakeSize_;
}

float Font::MeasureWidth(std::string_view text, float pixelSize) const {
    float best = 0.0f;
    size_t start = 0;
    while (start <= text.size()) {
        size_t nl = text.find('\n', start);
        std::string_view line = text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
        best = std::max(best, MeasureLine(line, pixelSize));
        if (nl == std::string_view::npos) break;
        // After a trailing newline start equals the text's size, which substr accepts; the empty
        // last line measures 0.
        start = nl + 1;
    }
    return best;
}

float Font::MeasureHeight(std::string_view text, float pixelSize) const {
    if (text.empty()) return 0.0f;
    // A trailing newline counts as starting another line, so "a\n" is two lines tall.
    return static_cast<float>(std::count(text.begin(), text.end(), '\n') + 1) * LineHeight(pixelSize);
}

// Needs i below the size of s. It moves i forward by at least one byte even on malformed input, so
// loops over it end.
uint32_t Font::NextCodepoint(std::string_view s, size_t& i) {
    const auto b = [&](size_t k) { return static_cast<uint8_t>(s[k]); };
    const uint8_t c = b(i);
    if (c < 0x80) {
        ++i;
        return c;
    }
    int len = (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
    // Stray continuation bytes and sequences cut off by the end of the text use up one byte and
    // give the replacement character.
    if (len == 0 || i + len > s.size()) {
        ++i;
        return 0xFFFD;
    }
    // Keeps the payload bits of the lead byte. For C3 A9, C3 leaves 3, and 3 * 64 + 41 gives 233,
    // é.
    uint32_t cp = c & (0x7F >> len);
    for (int k = 1; k < len; ++k) {
        if ((b(i + k) & 0xC0) != 0x80) {
            // Skips just the lead byte, so a valid character that interrupts a broken sequence is
            // still decoded.
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (b(i + k) & 0x3F);
    }
    i += len;
    return cp;
}
