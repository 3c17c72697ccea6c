/*
 * Colour value passed between paints and the raster; Hex and the float helpers build new colours
 * and leave their inputs unchanged.
 */
#pragma once
// A straight-alpha colour with channels in [0, 1].
#include <algorithm>
#include <cstdint>

struct Rgba {
    float r = 0.f, g = 0.f, b = 0.f, a = 0.f;

    // Reads 0xRRGGBB and ignores higher bits: 0xFF8000 gives r 1, g 128/255 and b 0.
    static constexpr Rgba Hex(uint32_t rgb, float alpha = 1.f) {
        return {((rgb >> 16) & 0xFF) / 255.f, ((rgb >> 8) & 0xFF) / 255.f, (rgb & 0xFF) / 255.f, alpha};
    }
    constexpr Rgba WithAlpha(float alpha) const { return {r, g, b, alpha}; }
    // Multiplies the colour (not the alpha): < 1 darkens, > 1 brightens.
    Rgba Shade(float k) const {
        return {std::clamp(r * k, 0.f, 1.f), std::clamp(g * k, 0.f, 1.f), std::clamp(b * k, 0.f, 1.f), a};
    }
};

// Interpolates alpha too; t outside [0, 1] gives the nearer end colour.
inline Rgba Mix(const Rgba& a, const Rgba& b, float t) {
    t = std::clamp(t, 0.f, 1.f);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
