/*
 * Builds paints and distance fields as small functions that wrap other functions and run once a
 * raster evaluates them at a point. The wrappers capture by value, so they stay valid after their
 * inputs are gone.
 */
#include "Brush.h"

#include <algorithm>
#include <cstdint>

Paint Brush::Vertical(Rgba top, Rgba bottom, float y0, float y1) {
    // Equal heights would divide by zero, so the span falls back to 1.
    const float span = (y1 - y0) != 0.f ? (y1 - y0) : 1.f;
    return [=](Vec2 p) { return Mix(top, bottom, (p.y - y0) / span); };
}

Paint Brush::Radial(Vec2 centre, float radius, Rgba inner, Rgba outer) {
    const float r = radius > 0.f ? radius : 1.f;
    return [=](Vec2 p) { return Mix(inner, outer, Length(p - centre) / r); };
}

Field Brush::Grow(const Field& shape, float amount) {
    return [=](Vec2 p) { return shape(p) - amount; };
}

Field Brush::Move(const Field& shape, Vec2 offset) {
    // Shifting the sample point back by the offset moves the shape forward by it.
    return [=](Vec2 p) { return shape(p - offset); };
}

Field Brush::Clip(const Field& shape, const Field& mask) {
    return [=](Vec2 p) { return std::max(shape(p), mask(p)); };
}

Field Brush::Union(const Field& a, const Field& b) {
    return [=](Vec2 p) { return std::min(a(p), b(p)); };
}

void Brush::Outlined(Raster& r, const Field& shape, const Paint& fill, Rgba outline, float width,
                     float shadowDrop) {
    // Painted from back to front: the shadow is as large as the outlined shape, and the fill
    // leaves only the outline's outer band visible.
    if (shadowDrop > 0.f) r.Soft(Move(Grow(shape, width), {0.f, shadowDrop}), Rgba::Hex(0x0B1026, 0.28f), 3.f);
    if (width > 0.f) r.Fill(Grow(shape, width), outline);
    r.Fill(shape, fill);
}

void Brush::Outlined(Raster& r, const Field& shape, Rgba fill, Rgba outline, float width, float shadowDrop) {
    Outlined(r, shape, [fill](Vec2) { return fill; }, outline, width, shadowDrop);
}

float Brush::Hash(int a, int b) {
    // Unsigned arithmetic makes overflow wrap in a defined way, negative inputs included.
    uint32_t h = static_cast<uint32_t>(a) * 0x9E3779B1u ^ (static_cast<uint32_t>(b) + 0x7F4A7C15u) * 0x85EBCA77u;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    // Keeps 24 bits, which a float holds exactly, so the result cannot round up to 1.
    return static_cast<float>(h >> 8) / 16777216.f;
}
