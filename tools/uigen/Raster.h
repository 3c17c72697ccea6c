#pragma once
// An RGBA image the art is painted into. Shapes are signed-distance fields in
// design units (unit = pixels per design unit, so one icon layout can be drawn
// at any size); edges are supersampled, interiors are painted once per pixel.
// Internally premultiplied floats, so layered translucency composites right;
// the bytes handed out are straight alpha, as the game's loader expects.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Rgba.h"
#include "Sdf.h"

using Paint = std::function<Rgba(Vec2)>;

class Raster {
public:
    // Sizes are clamped to [1, 4096] so a bad call cannot ask for gigabytes.
    Raster(int width, int height, float unit = 1.f);

    int Width() const { return width_; }
    int Height() const { return height_; }
    float Unit() const { return unit_; }

    void Fill(const Field& shape, Rgba colour);
    void Fill(const Field& shape, const Paint& paint);
    // A blurred copy of the shape: alpha fades over +-blur design units
    // around the edge. Used for drop shadows and glows.
    void Soft(const Field& shape, Rgba colour, float blur);
    // Paints every pixel (sky gradients); no edges, so no supersampling.
    void Cover(const Paint& paint);
    // Rewrites every pixel's straight colour (the locked look).
    void Recolour(const std::function<Rgba(Rgba)>& change);
    // Draws another raster on top, its top-left corner at pixel (x, y).
    void Draw(const Raster& other, int x, int y);

    // Straight-alpha colour of a pixel; transparent black outside the image.
    Rgba Pixel(int x, int y) const;
    // Straight RGBA8, row by row from the top. Fully transparent pixels take
    // the colour of nearby opaque ones, so bilinear filtering in the game
    // never pulls a dark fringe into white sprites.
    std::vector<uint8_t> Bytes() const;
    // Writes a PNG; logs and returns false on failure.
    bool Save(const std::string& path) const;

private:
    void Blend(size_t index, const Rgba& straight, float coverage);

    int width_;
    int height_;
    float unit_;
    std::vector<float> px_;  // premultiplied r, g, b, a per pixel
};
