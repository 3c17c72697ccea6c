#pragma once
// Paints and shape tools shared by every kind of art.
#include "Raster.h"

class Brush {
public:
    // Linear gradient between two heights; clamped beyond them.
    static Paint Vertical(Rgba top, Rgba bottom, float y0, float y1);
    // Radial gradient from a centre outwards to radius.
    static Paint Radial(Vec2 centre, float radius, Rgba inner, Rgba outer);

    // The shape grown by amount (negative shrinks).
    static Field Grow(const Field& shape, float amount);
    // The shape moved by offset.
    static Field Move(const Field& shape, Vec2 offset);
    // Only the part of shape inside mask.
    static Field Clip(const Field& shape, const Field& mask);
    static Field Union(const Field& a, const Field& b);

    // The icon look: a soft drop shadow, a darker outline around the shape,
    // then the fill. Outline width and shadow are in design units.
    static void Outlined(Raster& r, const Field& shape, const Paint& fill, Rgba outline, float width = 4.f,
                         float shadowDrop = 3.f);
    static void Outlined(Raster& r, const Field& shape, Rgba fill, Rgba outline, float width = 4.f,
                         float shadowDrop = 3.f);

    // Hash of two integers to [0, 1): deterministic scatter without std:: distributions.
    static float Hash(int a, int b);
};
