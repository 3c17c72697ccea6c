#include "PanelArt.h"

#include <cmath>

#include "Brush.h"

namespace {
const Rgba kWhite = Rgba::Hex(0xFFFFFF);
}

Raster PanelArt::Panel() {
    Raster r(128, 128);
    r.Fill([](Vec2 p) { return sdf::RoundBox(p, {64, 64}, {64, 64}, 36); }, kWhite);
    return r;
}

Raster PanelArt::PanelShadow() {
    // The corner curve ends 38 px in, inside the 40 px slice, so the middle
    // strips stay flat when stretched.
    Raster r(128, 128);
    r.Soft([](Vec2 p) { return sdf::RoundBox(p, {64, 64}, {52, 52}, 26); }, Rgba::Hex(0x0B1026, 0.5f), 12.f);
    return r;
}

Raster PanelArt::Button() {
    // A darker lip under the face gives the press-able 3D look; both sit in
    // the bottom slice, so any stretch keeps the lip 10 px tall.
    Raster r(128, 128);
    r.Fill([](Vec2 p) { return sdf::RoundBox(p, {64, 64}, {64, 64}, 44); }, Rgba::Hex(0xB4B8C4));
    r.Fill([](Vec2 p) { return sdf::RoundBox(p, {64, 59}, {64, 59}, 44); },
           Brush::Vertical(kWhite, Rgba::Hex(0xEDEFF4), 20, 110));
    // A faint gloss along the top edge.
    r.Fill([](Vec2 p) { return sdf::RoundBox(p, {64, 24}, {48, 12}, 12); }, kWhite.WithAlpha(0.35f));
    return r;
}

Raster PanelArt::Circle() {
    Raster r(128, 128);
    r.Fill([](Vec2 p) { return sdf::Circle(p, {64, 64}, 63); }, kWhite);
    return r;
}

Raster PanelArt::Ring() {
    Raster r(128, 128);
    r.Fill([](Vec2 p) { return std::fabs(sdf::Circle(p, {64, 64}, 57)) - 5.5f; }, kWhite);
    return r;
}

Raster PanelArt::Frame() {
    Raster r(128, 128);
    r.Fill([](Vec2 p) { return sdf::RoundBox(p, {64, 64}, {64, 64}, 30); }, kWhite);
    // The inner line is a darker grey, so a tint shows it as a deeper shade.
    r.Fill([](Vec2 p) { return std::fabs(sdf::RoundBox(p, {64, 64}, {54, 54}, 21)) - 1.6f; },
           Rgba::Hex(0xC9CED8));
    return r;
}

Raster PanelArt::PriceTag() {
    Raster r(96, 48);
    r.Fill([](Vec2 p) { return sdf::RoundBox(p, {48, 24}, {48, 24}, 18); }, Rgba::Hex(0xC3C8D2));
    r.Fill([](Vec2 p) { return sdf::RoundBox(p, {48, 22.5f}, {48, 22.5f}, 18); }, kWhite);
    return r;
}
