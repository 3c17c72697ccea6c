/*
 * Draws the icons in code, with no source images. A shape is a function giving the signed distance
 * to its edge, negative inside, and an icon is a stack of such shapes painted onto a fresh Raster
 * that is handed back to the caller. Parts are usually merged with min or SmoothUnion before
 * Brush::Outlined or DrawGlyph sees them, so that one outline runs round the whole. Later fills
 * cover earlier ones, so the order of calls decides what lies in front. Coordinates have y running
 * down, so growing angles turn clockwise on screen and -pi/2 is the top.
 */
#include "IconArt.h"

#include <algorithm>
#include <cmath>

#include "Brush.h"

namespace {
constexpr float kPi = 3.14159265f;

// Glyph icons (arrows, home, play...) are white with a navy outline, so they
// sit on any coloured button; the game may still tint them.
const Rgba kGlyphTop = Rgba::Hex(0xFFFFFF);
const Rgba kGlyphBottom = Rgba::Hex(0xE4EAF4);
const Rgba kGlyphLine = Rgba::Hex(0x1E2A4A, 0.85f);
// The gold trio is shared by Coin, Star, Lock and Pointer, so a change here recolours those four
// together.
const Rgba kGold = Rgba::Hex(0xFFD84D);
const Rgba kGoldDeep = Rgba::Hex(0xF29A0E);
const Rgba kGoldLine = Rgba::Hex(0x9A4A06);

// The gradient runs from y 24 to 104, roughly the height the glyphs fill, and is clamped beyond.
// Being tied to the canvas and not to the shape, it gives different glyphs the same tone at the
// same height.
Paint Glyph() { return Brush::Vertical(kGlyphTop, kGlyphBottom, 24, 104); }

void DrawGlyph(Raster& r, const Field& shape) { Brush::Outlined(r, shape, Glyph(), kGlyphLine, 5.f, 3.f); }

// A shine on the upper left of a shape, clipped to it.
void Shine(Raster& r, const Field& shape, Vec2 centre, Vec2 radii, float alpha) {
    // The ellipse is cut to the shape shrunk by 3, which keeps a thin unlit margin, so the shine
    // never touches the outline even where the ellipse pokes out of the shape.
    r.Fill(Brush::Clip([=](Vec2 p) { return sdf::Ellipse(p, centre, radii); }, Brush::Grow(shape, -3.f)),
           Rgba::Hex(0xFFFFFF, alpha));
}

// Callers pass the corners in both turning directions (Play one way, Back the other), so this
// relies on Polygon giving a negative inside for either. Subtracting a number from the result
// grows the triangle by that much and rounds its corners.
float Triangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) { return sdf::Polygon(p, {a, b, c}); }

// Star used by the coin, both stars and the logo sparkles.
float RoundStar(Vec2 p, Vec2 c, float radius, float rounding) {
    // The star is built smaller by the rounding and then grown by it, so the corners turn round
    // while the tips still reach the radius asked for: 56 with rounding 8 makes a sharp star of
    // 48, grown back to 56. Rounding must stay below radius.
    return sdf::Star(p, c, radius - rounding, 0.48f) - rounding;
}

float Speaker(Vec2 p) {
    const float body = sdf::Polygon(p, {{24, 52}, {44, 52}, {66, 32}, {66, 96}, {44, 76}, {24, 76}});
    // Growing by 3 rounds the corners and also widens the drawn box, from x 24 to 66 in the
    // polygon to x 21 to 69 on the canvas.
    return body - 3.f;
}
}  // namespace

Raster IconArt::Coin() {
    Raster r(128, 128);
    const Field disc = [](Vec2 p) { return sdf::Circle(p, {64, 64}, 52); };
    // Radius 52 plus the 4 wide outline covers 8 to 120 of the 128 canvas, which leaves room under
    // the coin for the shadow dropped by 3. A larger disc would push the shadow off the edge.
    Brush::Outlined(r, disc, Brush::Vertical(kGold, kGoldDeep, 14, 116), kGoldLine, 4.f, 3.f);
    // Inner face, a touch darker, with a groove that reads as the rim.
    r.Fill([](Vec2 p) { return std::fabs(sdf::Circle(p, {64, 64}, 41)) - 2.f; }, Rgba::Hex(0xC56A08, 0.55f));
    // The groove above is a band of 2 either side of radius 41, so it covers 39 to 43. The face
    // has radius 39 and therefore stops exactly where the groove starts.
    r.Fill([](Vec2 p) { return sdf::Circle(p, {64, 64}, 39); }, Brush::Vertical(Rgba::Hex(0xF7B52A), kGold, 26, 104));
    // Embossed star: shadow below-right, light above-left, then the face.
    r.Fill([](Vec2 p) { return RoundStar(p, {65.5f, 67.5f}, 26, 4); }, Rgba::Hex(0xB85F06, 0.8f));
    // The emboss comes from three stars in slightly different places. The light one sits 1 up and
    // left of the face, the dark one 1.5 down and right, and the face is smaller (24.5 against
    // 26), so a sliver of both stays visible round it.
    r.Fill([](Vec2 p) { return RoundStar(p, {63, 65}, 26, 4); }, Rgba::Hex(0xFFF3B8));
    r.Fill([](Vec2 p) { return RoundStar(p, {64, 66}, 24.5f, 3.5f); }, Brush::Vertical(kGold, Rgba::Hex(0xF5A91C), 40, 92));
    Shine(r, disc, {44, 36}, {22, 12}, 0.45f);
    return r;
}

Raster IconArt::Star() {
    Raster r(128, 128);
    const Field star = [](Vec2 p) { return RoundStar(p, {64, 68}, 56, 8); };
    Brush::Outlined(r, star, Brush::Vertical(Rgba::Hex(0xFFE773), kGoldDeep, 16, 112), kGoldLine, 4.f, 3.f);
    // An inner bevel: the centre a little warmer than the points.
    r.Fill([](Vec2 p) { return RoundStar(p, {64, 70}, 30, 6); }, Rgba::Hex(0xFFC928, 0.45f));
    Shine(r, star, {50, 46}, {16, 9}, 0.55f);
    return r;
}

Raster IconArt::StarEmpty() {
    Raster r(128, 128);
    // Same centre, radius and rounding as in Star, so a full star can take the place of an empty
    // one without a jump. Change the two together.
    const Field star = [](Vec2 p) { return RoundStar(p, {64, 68}, 56, 8); };
    // Grown by 4 to match the outline width Star uses. Filled directly instead of through
    // Brush::Outlined, so the empty star has no drop shadow and looks sunken.
    r.Fill(Brush::Grow(star, 4.f), Rgba::Hex(0x0F172A, 0.45f));
    r.Fill(star, Rgba::Hex(0x475569, 0.55f));
    r.Fill([](Vec2 p) { return RoundStar(p, {64, 72}, 30, 6); }, Rgba::Hex(0x1E293B, 0.25f));
    return r;
}

Raster IconArt::Lock() {
    Raster r(128, 128);
    const Field shackle = [](Vec2 p) {
        // From pi to 2 pi is the upper half circle with y running down: it starts at (41, 50),
        // rises to (64, 27) and ends at (87, 50). The legs begin at those two ends with the same
        // 7, so the tube keeps its width.
        const float arc = sdf::Arc(p, {64, 50}, 23, kPi, 2 * kPi, 7);
        const float legs = std::min(sdf::Capsule(p, {41, 50}, {41, 70}, 7), sdf::Capsule(p, {87, 50}, {87, 70}, 7));
        return std::min(arc, legs);
    };
    // Drawn before the body on purpose: the legs run down to y 70, past the body's top edge at 56,
    // and the body then hides their ends.
    Brush::Outlined(r, shackle, Brush::Vertical(Rgba::Hex(0xE2E8F0), Rgba::Hex(0x94A3B8), 20, 70),
                    Rgba::Hex(0x334155), 4.f, 3.f);
    const Field body = [](Vec2 p) { return sdf::RoundBox(p, {64, 84}, {36, 28}, 11); };
    Brush::Outlined(r, body, Brush::Vertical(kGold, kGoldDeep, 56, 112), kGoldLine, 4.f, 3.f);
    r.Fill([](Vec2 p) { return sdf::RoundBox(p, {64, 62}, {30, 3}, 3); }, Rgba::Hex(0xFFFFFF, 0.4f));
    r.Fill([](Vec2 p) {
        // The slot under the round hole widens from 8 to 12 units on its way down, and the 1
        // subtracted softens its corners.
        return std::min(sdf::Circle(p, {64, 80}, 7.5f), sdf::Polygon(p, {{60, 82}, {68, 82}, {70, 98}, {58, 98}}) - 1.f);
    }, Rgba::Hex(0x6B3404));
    return r;
}

Raster IconArt::SoundOn() {
    Raster r(128, 128);
    const Field shape = [](Vec2 p) {
        // Both waves share the centre (62, 64) and open about 45 degrees up and down around angle
        // 0, which points right, away from the speaker.
        const float waves = std::min(sdf::Arc(p, {62, 64}, 20, -0.75f, 0.75f, 5.f),
                                     sdf::Arc(p, {62, 64}, 36, -0.8f, 0.8f, 5.f));
        return std::min(Speaker(p), waves);
    };
    DrawGlyph(r, shape);
    return r;
}

Raster IconArt::SoundOff() {
    Raster r(128, 128);
    DrawGlyph(r, Speaker);
    const Field cross = [](Vec2 p) {
        return std::min(sdf::Capsule(p, {80, 50}, {106, 78}, 6), sdf::Capsule(p, {106, 50}, {80, 78}, 6));
    };
    // A separate Outlined call after the speaker gives the cross its own dark edge, which keeps it
    // apart from the white glyph where the two come close.
    Brush::Outlined(r, cross, Brush::Vertical(Rgba::Hex(0xFF7A7A), Rgba::Hex(0xE02D3C), 44, 84),
                    Rgba::Hex(0x7A1020), 4.f, 2.f);
    return r;
}

Raster IconArt::Shield() {
    Raster r(128, 128);
    // Straight shoulders and a curved taper down to the point.
    std::vector<Vec2> outline = {{64, 14}, {84, 24}, {104, 26}};
    for (int i = 0; i <= 12; ++i) {
        // x falls with the square of t while y falls evenly: t = 0.5 gives (94, 71), just 10 in
        // from the shoulder, and t = 1 gives the tip at (64, 116).
        const float t = i / 12.f;
        // Straight at first, then easing into the tip.
        outline.push_back({104 - 40 * t * t, 26 + 90 * t});
    }
    // Taken before the mirroring loop, because that loop appends to the same vector and its size
    // changes.
    const size_t rightCount = outline.size();
    // Walks back up the right side and mirrors it about x = 64, so (104, 26) becomes (24, 26). The
    // tip and the first point lie on the axis and are left out, or they would appear twice. With
    // 16 points on the right, indices 14 down to 1 are mirrored.
    for (size_t i = rightCount - 2; i > 0; --i) outline.push_back({128 - outline[i].x, outline[i].y});
    // The outline is captured by value, so the field owns its points and stays valid wherever it
    // is copied.
    const Field shield = [outline](Vec2 p) { return sdf::Polygon(p, outline) - 3.f; };
    Brush::Outlined(r, shield, Brush::Vertical(Rgba::Hex(0x60B2FF), Rgba::Hex(0x1D5FD8), 14, 116),
                    Rgba::Hex(0x0E2A6B), 4.f, 3.f);
    // Shrinking the finished shield, rounding included, leaves a rim of even width 11 all round.
    const Field inner = Brush::Grow(shield, -11.f);
    r.Fill(inner, Brush::Vertical(Rgba::Hex(0x4A9DF5), Rgba::Hex(0x2358C9), 20, 110));
    // The left half lit, as if the shield were bent.
    r.Fill(Brush::Clip(inner, [](Vec2 p) { return p.x - 64.f; }), Rgba::Hex(0xFFFFFF, 0.18f));
    r.Fill([](Vec2 p) { return RoundStar(p, {64, 62}, 20, 3); }, Rgba::Hex(0xFFFFFF, 0.9f));
    return r;
}

Raster IconArt::Play() {
    Raster r(128, 128);
    DrawGlyph(r, [](Vec2 p) { return Triangle(p, {46, 34}, {46, 94}, {96, 64}) - 7.f; });
    return r;
}

Raster IconArt::Back() {
    Raster r(128, 128);
    DrawGlyph(r, [](Vec2 p) {
        // The shaft starts at x 56, inside the head that ends at 62, so no gap can open, and the
        // smooth union fills the inner corners a little. Next holds the same numbers mirrored as
        // 128 - x; keep the pair in step.
        const float head = Triangle(p, {28, 64}, {62, 32}, {62, 96}) - 5.f;
        const float shaft = sdf::Capsule(p, {56, 64}, {98, 64}, 11);
        return sdf::SmoothUnion(head, shaft, 3.f);
    });
    return r;
}

Raster IconArt::Next() {
    Raster r(128, 128);
    DrawGlyph(r, [](Vec2 p) {
        const float head = Triangle(p, {100, 64}, {66, 32}, {66, 96}) - 5.f;
        const float shaft = sdf::Capsule(p, {30, 64}, {72, 64}, 11);
        return sdf::SmoothUnion(head, shaft, 3.f);
    });
    return r;
}

Raster IconArt::Replay() {
    Raster r(128, 128);
    // The sweep starts a little right of the top and runs 4.6 radians, about 264 degrees,
    // clockwise. It ends near (35, 52), which leaves the gap at the upper left for the arrowhead.
    const float a0 = -kPi / 2 + 0.55f, a1 = a0 + 4.6f;
    DrawGlyph(r, [=](Vec2 p) {
        const float arc = sdf::Arc(p, {64, 66}, 32, a0, a1, 9);
        // Arrowhead at the end of the sweep, pointing along it.
        const Vec2 end = Vec2{std::cos(a1), std::sin(a1)} * 32 + Vec2{64, 66};
        const Vec2 tangent{-std::sin(a1), std::cos(a1)};
        const Vec2 normal{std::cos(a1), std::sin(a1)};
        // The tip lies 18 ahead of the arc's end along the tangent and the base 6 behind it, so
        // head and stroke overlap. The end and directions come from a1, so changing the sweep
        // moves the head along with it.
        const float head = Triangle(p, end + tangent * 18, end + normal * 20 - tangent * 6,
                                    end - normal * 20 - tangent * 6) - 3.f;
        return std::min(arc, head);
    });
    return r;
}

Raster IconArt::Home() {
    Raster r(128, 128);
    DrawGlyph(r, [](Vec2 p) {
        const float roof = Triangle(p, {64, 20}, {110, 62}, {18, 62}) - 4.f;
        const float walls = sdf::RoundBox(p, {64, 82}, {32, 26}, 6);
        const float chimney = sdf::RoundBox(p, {88, 32}, {6, 14}, 2);
        return std::min(std::min(roof, walls), chimney);
    });
    // The door reaches down to y 109 while the walls end at 108, so it meets the outline with no
    // white strip below it. It is painted after the glyph and gets no outline of its own.
    r.Fill([](Vec2 p) { return sdf::RoundBox(p, {64, 94}, {11, 15}, 5); },
           Brush::Vertical(Rgba::Hex(0x4F8EF7), Rgba::Hex(0x2F5FC4), 80, 108));
    return r;
}

Raster IconArt::Shop() {
    Raster r(128, 128);
    // The arc's ends fall at x 45 and 83, which is 64 minus and plus 19. The two dots painted last
    // use the same x values, so a new handle radius has to be carried over to them.
    const Field handle = [](Vec2 p) { return sdf::Arc(p, {64, 46}, 19, kPi, 2 * kPi, 5); };
    Brush::Outlined(r, handle, Rgba::Hex(0xFFE2D6), Rgba::Hex(0x7A1F2B), 4.f, 0.f);
    const Field bag = [](Vec2 p) { return sdf::Polygon(p, {{30, 46}, {98, 46}, {104, 108}, {24, 108}}) - 5.f; };
    Brush::Outlined(r, bag, Brush::Vertical(Rgba::Hex(0xFF8A65), Rgba::Hex(0xEC3F63), 40, 112),
                    Rgba::Hex(0x7A1F2B), 4.f, 3.f);
    // The folded band at the top and a heart on the front.
    r.Fill(Brush::Clip([](Vec2 p) { return std::fabs(p.y - 50.f) - 6.f; }, bag), Rgba::Hex(0xFFFFFF, 0.25f));
    r.Fill([](Vec2 p) {
        // The heart is two overlapping circles, 16 apart with radius 9, blended into a triangle
        // that points down to (64, 95).
        const float lobes = std::min(sdf::Circle(p, {56, 74}, 9), sdf::Circle(p, {72, 74}, 9));
        return sdf::SmoothUnion(lobes, Triangle(p, {48.5f, 79}, {79.5f, 79}, {64, 95}) - 1.f, 2.f);
    }, Rgba::Hex(0xFFFFFF, 0.95f));
    // The handle's feet go over the band.
    r.Fill([](Vec2 p) { return std::min(sdf::Circle(p, {45, 56}, 4), sdf::Circle(p, {83, 56}, 4)); },
           Rgba::Hex(0x7A1F2B));
    return r;
}

Raster IconArt::Levels() {
    Raster r(128, 128);
    const Field pin = [](Vec2 p) {
        const float head = sdf::Circle(p, {64, 50}, 34);
        const float tip = Triangle(p, {36, 64}, {92, 64}, {64, 112}) - 2.f;
        // The wide blend of 8 lets the round head flow into the point; a plain min would leave a
        // crease at each side.
        return sdf::SmoothUnion(head, tip, 8.f);
    };
    Brush::Outlined(r, pin, Brush::Vertical(Rgba::Hex(0xFF7E7E), Rgba::Hex(0xE23B4E), 14, 112),
                    Rgba::Hex(0x7A1326), 4.f, 3.f);
    r.Fill([](Vec2 p) { return sdf::Circle(p, {64, 50}, 14); }, Rgba::Hex(0xFFFFFF));
    Shine(r, pin, {48, 32}, {12, 7}, 0.45f);
    return r;
}

Raster IconArt::Video() {
    Raster r(128, 128);
    const Field badge = [](Vec2 p) { return sdf::RoundBox(p, {64, 64}, {50, 38}, 14); };
    Brush::Outlined(r, badge, Brush::Vertical(Rgba::Hex(0xC084FC), Rgba::Hex(0x7C3AED), 26, 102),
                    Rgba::Hex(0x3B0F80), 4.f, 3.f);
    // Film perforations along top and bottom.
    for (int i = 0; i < 6; ++i) {
        // Six holes 14 apart run from x 29 to 99, which centres the row on 64.
        const float x = 29 + i * 14;
        r.Fill([x](Vec2 p) {
            return std::min(sdf::RoundBox(p, {x, 34}, {3.5f, 3}, 1.5f), sdf::RoundBox(p, {x, 94}, {3.5f, 3}, 1.5f));
        }, Rgba::Hex(0xFFFFFF, 0.55f));
    }
    const Field play = [](Vec2 p) { return Triangle(p, {56, 50}, {56, 78}, {80, 64}) - 4.f; };
    r.Fill(Brush::Grow(play, 3.f), Rgba::Hex(0x3B0F80, 0.6f));
    r.Fill(play, Rgba::Hex(0xFFFFFF));
    return r;
}

Raster IconArt::Gift() {
    Raster r(128, 128);
    const Rgba ribbonLine = Rgba::Hex(0x8A4A00);
    const Field bow = [](Vec2 p) {
        // The point is turned, not the ellipse, so the ellipse can stay at the origin of its own
        // frame. Opposite angles make the two loops mirror each other about x = 64.
        const float left = sdf::Ellipse(Rotate(p - Vec2{48, 30}, -0.5f), {0, 0}, {17, 10});
        const float right = sdf::Ellipse(Rotate(p - Vec2{80, 30}, 0.5f), {0, 0}, {17, 10});
        return std::min(left, right);
    };
    Brush::Outlined(r, bow, Brush::Vertical(Rgba::Hex(0xFFE066), Rgba::Hex(0xF59E0B), 16, 42), ribbonLine, 4.f, 0.f);
    r.Fill([](Vec2 p) {
        return std::min(sdf::Ellipse(p, {47, 30}, {8, 4}), sdf::Ellipse(p, {81, 30}, {8, 4}));
    }, Rgba::Hex(0xB45309, 0.5f));
    const Field box = [](Vec2 p) {
        // The lid (y 40 to 64) overlaps the box (y 58 to 110) by 6, and min joins them under one
        // outline. The line between them is painted on afterwards.
        return std::min(sdf::RoundBox(p, {64, 84}, {38, 26}, 6), sdf::RoundBox(p, {64, 52}, {45, 12}, 6));
    };
    Brush::Outlined(r, box, Brush::Vertical(Rgba::Hex(0xFF6B81), Rgba::Hex(0xD61F45), 40, 112),
                    Rgba::Hex(0x6E0B22), 4.f, 3.f);
    // The lid's lower edge as a shadow line on the box.
    r.Fill([](Vec2 p) { return sdf::RoundBox(p, {64, 66.5f}, {38, 2.5f}, 1); }, Rgba::Hex(0x6E0B22, 0.5f));
    r.Fill(Brush::Clip([](Vec2 p) { return std::fabs(p.x - 64.f) - 7.f; }, box),
           Brush::Vertical(Rgba::Hex(0xFFE066), Rgba::Hex(0xF59E0B), 40, 110));
    // The knot spans y 28 to 44 and the lid starts at 40, so it hides the place where the loops
    // meet the lid. It must come after both.
    r.Fill([](Vec2 p) { return sdf::Circle(p, {64, 36}, 8); }, Rgba::Hex(0xFFD23F));
    r.Fill([](Vec2 p) { return std::fabs(sdf::Circle(p, {64, 36}, 8)) - 1.5f; }, ribbonLine);
    Shine(r, box, {40, 48}, {14, 5}, 0.35f);
    return r;
}

Raster IconArt::Hand() {
    // A white cartoon glove pointing up; each finger gets its own outline so
    // the fingers read separately.
    Raster r(128, 128);
    const Rgba line = Rgba::Hex(0x1E2A4A);
    const Paint glove = Brush::Vertical(Rgba::Hex(0xFFFFFF), Rgba::Hex(0xDCE3EE), 14, 112);
    const Field index = [](Vec2 p) { return sdf::Capsule(p, {54, 19}, {54, 70}, 12); };
    const Field palm = [](Vec2 p) { return sdf::RoundBox(p, {64, 84}, {27, 23}, 14); };
    const Field thumb = [](Vec2 p) { return sdf::Capsule(p, {44, 94}, {36, 70}, 10); };
    const Field f1 = [](Vec2 p) { return sdf::Capsule(p, {66, 65}, {86, 65}, 10); };
    const Field f2 = [](Vec2 p) { return sdf::Capsule(p, {68, 82}, {90, 82}, 10); };
    const Field f3 = [](Vec2 p) { return sdf::Capsule(p, {68, 98}, {87, 98}, 9); };
    const Field all =
        Brush::Union(Brush::Union(Brush::Union(index, palm), Brush::Union(thumb, f1)), Brush::Union(f2, f3));
    r.Soft(Brush::Move(Brush::Grow(all, 4.f), {0, 3}), Rgba::Hex(0x0B1026, 0.28f), 3.f);
    r.Fill(Brush::Grow(all, 4.f), line);
    // The thumb first, so the palm covers its root and it stays attached.
    r.Fill(thumb, glove);
    r.Fill([thumb](Vec2 p) { return std::fabs(thumb(p)) - 1.6f; }, line);
    // The line just drawn reaches 1.6 to both sides of the thumb's edge. Refilling the thumb
    // shrunk by 1.6 leaves that line whole.
    r.Fill(Brush::Grow(thumb, -1.6f), glove);
    r.Fill(Brush::Union(palm, index), glove);
    // Neighbouring fingers overlap by about 3 units, so this order matters: a lower finger is
    // painted over the one above, and its upper line is the one that separates them.
    for (const Field& f : {f1, f2, f3}) {
        r.Fill([f](Vec2 p) { return std::fabs(f(p)) - 1.6f; }, line);
        r.Fill(Brush::Grow(f, -1.6f), glove);
    }
    // Cuff.
    const Field cuff = [](Vec2 p) { return sdf::RoundBox(p, {64, 113}, {25, 8}, 4); };
    r.Fill(Brush::Grow(cuff, 4.f), line);
    r.Fill(cuff, Brush::Vertical(Rgba::Hex(0x5FA8FF), Rgba::Hex(0x2B6FE0), 105, 121));
    // A nail on the pointing finger.
    r.Fill([](Vec2 p) { return std::fabs(sdf::RoundBox(p, {54, 22}, {5, 6}, 4)) - 1.f; }, line.WithAlpha(0.35f));
    return r;
}

Raster IconArt::ArrowsLeftRight() {
    Raster r(128, 128);
    DrawGlyph(r, [](Vec2 p) {
        const float shaft = sdf::Capsule(p, {40, 64}, {88, 64}, 9);
        const float left = Triangle(p, {14, 64}, {44, 36}, {44, 92}) - 4.f;
        const float right = Triangle(p, {114, 64}, {84, 36}, {84, 92}) - 4.f;
        return sdf::SmoothUnion(shaft, std::min(left, right), 3.f);
    });
    return r;
}

Raster IconArt::Pointer(float degrees) {
    Raster r(128, 128);
    const float a = degrees * kPi / 180.f, c = std::cos(a), s = std::sin(a);
    const Field arrow = [=](Vec2 p) {
        // Drawn pointing up; a point is turned back into that frame (y runs down).
        const Vec2 v = p - Vec2{64, 64};
        // Turns the pixel back by the angle instead of turning the arrow. At 90 degrees c is 0 and
        // s is 1, so the pixel (116, 64) gives v = (52, 0) and q = (64, 12), the arrow's tip: the
        // arrow points right. Outline, gradient and shadow are applied after the turn and so stay
        // upright at any angle.
        const Vec2 q = Vec2{v.x * c + v.y * s, -v.x * s + v.y * c} + Vec2{64, 64};
        const float head = Triangle(q, {64, 12}, {102, 60}, {26, 60}) - 5.f;
        const float shaft = sdf::Capsule(q, {64, 52}, {64, 106}, 13);
        return sdf::SmoothUnion(head, shaft, 3.f);
    };
    Brush::Outlined(r, arrow, Brush::Vertical(kGold, kGoldDeep, 14, 116), kGoldLine, 4.f, 3.f);
    return r;
}

Raster IconArt::Check() {
    Raster r(128, 128);
    const Field tick = [](Vec2 p) {
        // Both strokes share the point (54, 90), so their round ends merge into a round elbow.
        return std::min(sdf::Capsule(p, {30, 66}, {54, 90}, 11), sdf::Capsule(p, {54, 90}, {98, 38}, 11));
    };
    Brush::Outlined(r, tick, Brush::Vertical(Rgba::Hex(0x7BEA8A), Rgba::Hex(0x1FA34A), 30, 100),
                    Rgba::Hex(0x0C4A22), 4.f, 3.f);
    return r;
}

Raster IconArt::Close() {
    Raster r(128, 128);
    const Field cross = [](Vec2 p) {
        return std::min(sdf::Capsule(p, {36, 36}, {92, 92}, 11), sdf::Capsule(p, {92, 36}, {36, 92}, 11));
    };
    Brush::Outlined(r, cross, Brush::Vertical(Rgba::Hex(0xFF8A8A), Rgba::Hex(0xE0303F), 26, 104),
                    Rgba::Hex(0x6E0B1A), 4.f, 3.f);
    return r;
}

Raster IconArt::Cloud() {
    Raster r(256, 128);
    const Field cloud = [](Vec2 p) {
        // The rounding of 22 equals half the strip's height, which makes a pill with its underside
        // at y 116. The puffs all end higher than that, so the cloud keeps a flat bottom.
        float d = sdf::RoundBox(p, {128, 94}, {100, 22}, 22);
        d = sdf::SmoothUnion(d, sdf::Circle(p, {72, 78}, 34), 10);
        d = sdf::SmoothUnion(d, sdf::Circle(p, {118, 58}, 44), 10);
        d = sdf::SmoothUnion(d, sdf::Circle(p, {170, 68}, 36), 10);
        d = sdf::SmoothUnion(d, sdf::Circle(p, {206, 86}, 24), 8);
        return d;
    };
    r.Fill(cloud, Brush::Vertical(Rgba::Hex(0xFFFFFF), Rgba::Hex(0xDDE8F5), 40, 116));
    // A soft lit top so the puffs look round.
    r.Fill(Brush::Clip([](Vec2 p) { return sdf::Circle(p, {110, 40}, 36); }, Brush::Grow(cloud, -6.f)),
           Rgba::Hex(0xFFFFFF, 0.6f));
    return r;
}

Raster IconArt::Pause() {
    Raster r(128, 128);
    DrawGlyph(r, [](Vec2 p) {
        return std::min(sdf::RoundBox(p, {44, 64}, {12, 34}, 6), sdf::RoundBox(p, {84, 64}, {12, 34}, 6));
    });
    return r;
}

Raster IconArt::Gear() {
    Raster r(128, 128);
    DrawGlyph(r, [](Vec2 p) {
        float d = sdf::Circle(p, {64, 64}, 32);
        for (int i = 0; i < 8; ++i) {
            const float a = i * kPi / 4;
            const Vec2 dir{std::cos(a), std::sin(a)};
            // A tooth starts at 30, inside the hub of radius 32, so it is always attached, and its
            // round end reaches 51 from the centre.
            d = std::min(d, sdf::Capsule(p, Vec2{64, 64} + dir * 30, Vec2{64, 64} + dir * 42, 9));
        }
        // The hole is cut last, from hub and teeth together. The outline grows into the hole as
        // well, so the opening looks smaller than its radius of 13.
        return sdf::Subtract(d, sdf::Circle(p, {64, 64}, 13));
    });
    return r;
}

Raster IconArt::Power() {
    Raster r(128, 128);
    DrawGlyph(r, [](Vec2 p) {
        // The ring leaves out 0.7 radians, about 40 degrees, on both sides of the top, which is
        // where the bar passes through.
        const float ring = sdf::Arc(p, {64, 68}, 34, -kPi / 2 + 0.7f, -kPi / 2 + 2 * kPi - 0.7f, 9);
        return std::min(ring, sdf::Capsule(p, {64, 24}, {64, 62}, 9));
    });
    return r;
}

Raster IconArt::AppIcon() {
    Raster r(256, 256);
    const Field tile = [](Vec2 p) { return sdf::RoundBox(p, {128, 128}, {120, 120}, 48); };
    r.Fill(tile, Brush::Vertical(Rgba::Hex(0x7CC8FF), Rgba::Hex(0x2452D6), 8, 248));
    const Vec2 c{128, 132};
    const Field disc = [c](Vec2 p) { return sdf::Circle(p, c, 70); };
    // Here the outlines are plain grown discs without a shadow. The planet with its rim is
    // finished before the ball, whose own rim then overlaps the planet's top edge and puts the
    // ball in front.
    r.Fill(Brush::Grow(disc, 6.f), Rgba::Hex(0x12306E));
    r.Fill(disc, Brush::Vertical(Rgba::Hex(0x8BE38F), Rgba::Hex(0x2E9E5B), 62, 202));
    r.Fill([c](Vec2 p) { return sdf::Circle(p, c + Vec2{-22, -26}, 22); }, Rgba::Hex(0xFFFFFF, 0.25f));
    const Field ball = [](Vec2 p) { return sdf::Circle(p, {128, 56}, 22); };
    r.Fill(Brush::Grow(ball, 5.f), Rgba::Hex(0x12306E));
    r.Fill(ball, Brush::Vertical(Rgba::Hex(0xFFE9A8), Rgba::Hex(0xF0A030), 34, 78));
    return r;
}
