/*
 * Paints a menu background for a named world, back to front: sky and sun, faint clouds, far hills,
 * props, then nearer ground. Background picks the scene function, and each scene draws into the
 * same raster, so later fills hide what lies behind them. Shapes are distance fields, negative
 * inside, in a space where y grows downwards. In each scene the first hills lean at least half way
 * to the horizon colour, while the last strip of ground has no haze. Scatter comes from
 * Brush::Hash, so a scene has the same layout on every run.
 */
#include "BackdropArt.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "Brush.h"
#include "platform/core/Log.h"

namespace {
constexpr float kW = 540.f;
constexpr float kH = 960.f;
constexpr float kPi = 3.14159265f;

// Smoothly interpolated value noise in [0, 1), one octave.
float Noise(float x, int seed) {
    // Floor rather than a cast keeps f in [0, 1) for negative x as well. For x = 2.5 the result is
    // halfway between the hashes of 2 and 3.
    const float i = std::floor(x);
    const float f = x - i;
    // This curve is flat at both ends, so neighbouring segments join without a crease at whole
    // numbers.
    const float t = f * f * (3.f - 2.f * f);
    const int n = static_cast<int>(i);
    return Brush::Hash(n, seed) + (Brush::Hash(n + 1, seed) - Brush::Hash(n, seed)) * t;
}

// Ground below a skyline y = top(x). The distance is divided by the slope so
// edges keep one pixel of antialiasing on steep sides.
Field Ground(std::function<float(float)> top) {
    // The returned field owns a copy of top, so callers can pass a temporary lambda. Points below
    // the skyline have a larger y and give a negative value, which is the inside.
    return [top](Vec2 p) {
        const float h = top(p.x);
        // The slope is the height change across one unit centred on the point. On a slope of 1, a
        // point 10 units above the skyline yields about 7.07, close to its true distance from the
        // edge.
        const float slope = (top(p.x + 0.5f) - top(p.x - 0.5f));
        return (h - p.y) / std::sqrt(1.f + slope * slope);
    };
}

// Scenery colours fade towards the horizon colour with distance.
Rgba Haze(Rgba colour, Rgba horizon, float amount) { return Mix(colour, horizon, amount).WithAlpha(1.f); }

// sunRadius is the size of the wide halo; DrawSky draws the bright core at 0.35 of it.
struct Sky {
    Rgba top, bottom, glow;
    Vec2 sun;
    float sunRadius;
};

void DrawSky(Raster& r, const Sky& s) {
    // The gradient reaches the horizon colour at about y = 749, near where the far hills begin, so
    // hazed hills melt into the sky behind them.
    r.Cover(Brush::Vertical(s.top, s.bottom, 0, kH * 0.78f));
    // The halo is blurred in proportion to its size, the core by a fixed 6 units. For a radius of
    // 120 that is a 108 unit blur around a core of radius 42.
    r.Soft([s](Vec2 p) { return sdf::Circle(p, s.sun, s.sunRadius); }, s.glow.WithAlpha(0.35f), s.sunRadius * 0.9f);
    r.Soft([s](Vec2 p) { return sdf::Circle(p, s.sun, s.sunRadius * 0.35f); }, s.glow.WithAlpha(0.55f), 6.f);
}

// A few very faint clouds high up; the moving clouds are separate sprites.
void FaintClouds(Raster& r, float alpha) {
    const Vec2 spots[] = {{110, 170}, {420, 280}, {250, 430}};
    for (int i = 0; i < 3; ++i) {
        const Vec2 c = spots[i];
        // Scales each cloud to between 0.7 and 1.0 of full size, the same on every run.
        const float s = 0.7f + 0.3f * Brush::Hash(i, 5);
        r.Soft([c, s](Vec2 p) {
            // A flat ellipse with two puffs, joined smoothly so that no crease shows where they
            // meet.
            float d = sdf::Ellipse(p, c, {70 * s, 16 * s});
            d = sdf::SmoothUnion(d, sdf::Circle(p, c + Vec2{-18 * s, -14 * s}, 22 * s), 12);
            return sdf::SmoothUnion(d, sdf::Circle(p, c + Vec2{20 * s, -10 * s}, 17 * s), 12);
        }, Rgba::Hex(0xFFFFFF, alpha), 6.f);
    }
}

void Earth(Raster& r) {
    const Rgba horizon = Rgba::Hex(0xA8DDF5);
    DrawSky(r, {Rgba::Hex(0x2F7FD0), horizon, Rgba::Hex(0xFFF6D0), {410, 560}, 120});
    FaintClouds(r, 0.22f);
    r.Fill(Ground([](float x) { return 700 + 26 * std::sin(x * 0.012f + 0.5f) + 14 * std::sin(x * 0.031f); }),
           Haze(Rgba::Hex(0x5FAE7A), horizon, 0.55f));
    // Little round trees along the middle hills.
    const auto mid = [](float x) { return 770 + 30 * std::sin(x * 0.01f + 2.f) + 12 * std::sin(x * 0.027f + 1.f); };
    // Each tree has a slot 80 units wide and shifts up to 25 within it, so the seven start between
    // x = 30 and 535 and stay in order.
    for (int i = 0; i < 7; ++i) {
        const float x = 30 + i * 80 + 25 * Brush::Hash(i, 8);
        // The foot is set 4 units below the skyline given by mid. The hill with that same skyline
        // is filled after the trees and buries their feet, so both must keep using mid.
        const float y = mid(x) + 4, s = 0.7f + 0.5f * Brush::Hash(i, 9);
        r.Fill([x, y, s](Vec2 p) {
            return std::min(sdf::Circle(p, {x, y - 24 * s}, 14 * s), sdf::RoundBox(p, {x, y - 6 * s}, {2.5f * s, 10 * s}, 1));
        }, Haze(Rgba::Hex(0x3E8F55), horizon, 0.35f));
    }
    r.Fill(Ground(mid), Haze(Rgba::Hex(0x4FA04F), horizon, 0.3f));
    r.Fill(Ground([](float x) { return 850 + 34 * std::sin(x * 0.008f - 1.f) + 10 * std::sin(x * 0.025f); }),
           Brush::Vertical(Rgba::Hex(0x58B44C), Rgba::Hex(0x2E7F3A), 820, 960));
}

void Desert(Raster& r) {
    const Rgba horizon = Rgba::Hex(0xF8C98A);
    DrawSky(r, {Rgba::Hex(0xD4683A), horizon, Rgba::Hex(0xFFF1C4), {150, 600}, 130});
    FaintClouds(r, 0.12f);
    r.Fill(Ground([](float x) { return 720 + 22 * std::sin(x * 0.009f + 1.f) + 9 * std::sin(x * 0.023f); }),
           Haze(Rgba::Hex(0xE8A55C), horizon, 0.5f));
    const auto mid = [](float x) { return 790 + 28 * std::sin(x * 0.011f - 0.4f); };
    // Cacti follow the same plan as the trees in Earth: rooted 6 units below the mid skyline, then
    // covered by the mid dune.
    for (int i = 0; i < 4; ++i) {
        const float x = 60 + i * 140 + 40 * Brush::Hash(i, 21);
        const float y = mid(x) + 6, s = 0.8f + 0.5f * Brush::Hash(i, 22);
        r.Fill([x, y, s](Vec2 p) {
            // The trunk comes first, then each arm as a level piece and an upright one sharing the
            // elbow point. The right arm leaves the trunk higher than the left, at 26 against 18
            // scaled units.
            float d = sdf::Capsule(p, {x, y}, {x, y - 44 * s}, 6 * s);
            d = std::min(d, sdf::Capsule(p, {x, y - 18 * s}, {x - 14 * s, y - 18 * s}, 4 * s));
            d = std::min(d, sdf::Capsule(p, {x - 14 * s, y - 18 * s}, {x - 14 * s, y - 32 * s}, 4 * s));
            d = std::min(d, sdf::Capsule(p, {x, y - 26 * s}, {x + 13 * s, y - 26 * s}, 4 * s));
            return std::min(d, sdf::Capsule(p, {x + 13 * s, y - 26 * s}, {x + 13 * s, y - 38 * s}, 4 * s));
        }, Haze(Rgba::Hex(0x6E8C4A), horizon, 0.4f));
    }
    r.Fill(Ground(mid), Haze(Rgba::Hex(0xDB9448), horizon, 0.3f));
    r.Fill(Ground([](float x) { return 862 + 30 * std::sin(x * 0.0075f + 2.f) + 8 * std::sin(x * 0.02f); }),
           Brush::Vertical(Rgba::Hex(0xE2A257), Rgba::Hex(0xB8742E), 830, 960));
}

void Fossil(Raster& r) {
    const Rgba horizon = Rgba::Hex(0xC9B9A3);
    DrawSky(r, {Rgba::Hex(0x55677E), horizon, Rgba::Hex(0xFFE7C2), {380, 520}, 110});
    FaintClouds(r, 0.15f);
    // Rocky cliffs: value noise sampled coarsely gives flat-topped mesas.
    r.Fill(Ground([](float x) { return 680 + 70 * Noise(x / 70.f, 31) + 12 * Noise(x / 17.f, 32); }),
           Haze(Rgba::Hex(0x8E7B68), horizon, 0.55f));
    // Noise is never negative and y grows downwards, so it only lowers the cliffs: 775 is the
    // highest this skyline can reach. The second, finer noise roughens the edge.
    const auto mid = [](float x) { return 775 + 55 * Noise(x / 90.f, 33) + 8 * Noise(x / 13.f, 34); };
    // A big ribcage sticking out of the middle cliffs.
    const float rx = 330, ry = mid(330) + 20;
    // The spine is a slightly sloping capsule, with five ribs below it spaced 28 apart and
    // shrinking in radius from 26 to 18. Angles grow clockwise on screen, so each arc runs from
    // just under the rib to its left side. The cliff filled next covers whatever falls below its
    // skyline.
    r.Fill([rx, ry](Vec2 p) {
        float d = sdf::Capsule(p, {rx - 70, ry - 46}, {rx + 70, ry - 40}, 5);
        for (int i = 0; i < 5; ++i) {
            const float x = rx - 56 + i * 28;
            d = std::min(d, sdf::Arc(p, {x + 16, ry - 43}, 26 - i * 2.f, kPi * 0.55f, kPi * 1.02f, 4.f));
        }
        return d;
    }, Haze(Rgba::Hex(0xE9DCC4), horizon, 0.3f));
    r.Fill(Ground(mid), Haze(Rgba::Hex(0x7A6754), horizon, 0.3f));
    r.Fill(Ground([](float x) { return 868 + 40 * Noise(x / 110.f, 35) + 6 * Noise(x / 11.f, 36); }),
           Brush::Vertical(Rgba::Hex(0x806B57), Rgba::Hex(0x54443A), 840, 960));
}

void Candy(Raster& r) {
    const Rgba horizon = Rgba::Hex(0xF7B8DA);
    DrawSky(r, {Rgba::Hex(0x9A5CC8), horizon, Rgba::Hex(0xFFF0FA), {400, 540}, 120});
    FaintClouds(r, 0.25f);
    // Gumdrop hills: rounded bumps.
    const auto bumps = [](float base, float spacing, float height, int seed) {
        // Captures by value because the skyline is called long after bumps has returned.
        return [=](float x) {
            const float cell = std::floor(x / spacing);
            float top = base;
            // A bump is 0.62 of a spacing wide on each side of its centre, so it reaches into the
            // next cell and both neighbours must be looked at.
            for (int k = -1; k <= 1; ++k) {
                const float cx = (cell + k + 0.5f) * spacing;
                const float h = height * (0.7f + 0.3f * Brush::Hash(static_cast<int>(cell) + k, seed));
                const float dx = (x - cx) / (spacing * 0.62f);
                // Outside its own width a bump has no height, and the test also keeps the square
                // root's argument positive. The smallest y wins, as that is the highest ground.
                // With spacing 120 and h = 70, two bumps cross about 41 units above the base.
                if (std::fabs(dx) < 1.f) top = std::min(top, base - h * std::sqrt(1.f - dx * dx));
            }
            return top;
        };
    };
    r.Fill(Ground(bumps(760, 120, 70, 41)), Haze(Rgba::Hex(0xE98CC4), horizon, 0.5f));
    const auto mid = bumps(830, 150, 60, 42);
    const Rgba pops[] = {Rgba::Hex(0x7DD3FC), Rgba::Hex(0xFDE68A), Rgba::Hex(0xA7F3D0)};
    // The index also picks the colour, so the loop must not run past the end of pops.
    for (int i = 0; i < 3; ++i) {
        const float x = 90 + i * 180 + 30 * Brush::Hash(i, 43);
        const float y = mid(x) + 10;
        r.Fill([x, y](Vec2 p) { return sdf::Capsule(p, {x, y}, {x, y - 70}, 3.f); }, Haze(Rgba::Hex(0xFFFFFF), horizon, 0.3f));
        // The sweet reaches down to y - 64, so it overlaps the top of the stick, which ends at y -
        // 70.
        r.Fill([x, y](Vec2 p) { return sdf::Circle(p, {x, y - 88}, 24); }, Haze(pops[i], horizon, 0.3f));
        // The absolute value turns the disc into a ring, here between radius 10 and 16.
        r.Fill([x, y](Vec2 p) { return std::fabs(sdf::Circle(p, {x, y - 88}, 13)) - 3.f; }, Haze(Rgba::Hex(0xFFFFFF), horizon, 0.45f));
    }
    r.Fill(Ground(mid), Haze(Rgba::Hex(0xF472B6), horizon, 0.35f));
    r.Fill(Ground([](float x) { return 890 + 22 * std::sin(x * 0.012f) + 8 * std::sin(x * 0.05f); }),
           Brush::Vertical(Rgba::Hex(0xFBCFE8), Rgba::Hex(0xEC8FC0), 860, 960));
}

void Egypt(Raster& r) {
    const Rgba horizon = Rgba::Hex(0xF6C27A);
    DrawSky(r, {Rgba::Hex(0xB5503A), horizon, Rgba::Hex(0xFFE6A8), {270, 690}, 150});
    FaintClouds(r, 0.1f);
    const auto pyramid = [](float cx, float base, float half) {
        // The apex is 0.78 of the half width above the base. For the big pyramid that is 770 -
        // 132.6 = 637.4, the height written out in the sunlit face below, so the two must change
        // together.
        return [=](Vec2 p) { return sdf::Polygon(p, {{cx - half, base}, {cx + half, base}, {cx, base - half * 0.78f}}); };
    };
    const Rgba far = Haze(Rgba::Hex(0xD08C3E), horizon, 0.55f);
    r.Fill(pyramid(120, 770, 120), far);
    r.Fill(pyramid(330, 770, 170), far);
    r.Fill(pyramid(480, 770, 80), far);
    // The sunlit left faces of the big pyramid.
    r.Fill([](Vec2 p) { return sdf::Polygon(p, {{160, 770}, {330, 770}, {330, 637.4f}}); }, Haze(Rgba::Hex(0xF0B868), horizon, 0.5f));
    r.Fill(Ground([](float x) { return 770 + 16 * std::sin(x * 0.01f + 1.3f); }), Haze(Rgba::Hex(0xD59A4E), horizon, 0.35f));
    r.Fill(Ground([](float x) { return 835 + 24 * std::sin(x * 0.009f - 0.8f) + 6 * std::sin(x * 0.03f); }),
           Haze(Rgba::Hex(0xC9833A), horizon, 0.2f));
    r.Fill(Ground([](float x) { return 895 + 20 * std::sin(x * 0.0085f + 2.4f); }),
           Brush::Vertical(Rgba::Hex(0xD6914A), Rgba::Hex(0xA96325), 870, 960));
}

void Racing(Raster& r) {
    const Rgba horizon = Rgba::Hex(0x9CCBF0);
    DrawSky(r, {Rgba::Hex(0x2A63B0), horizon, Rgba::Hex(0xFFFBE0), {120, 520}, 110});
    FaintClouds(r, 0.2f);
    r.Fill(Ground([](float x) { return 720 + 24 * std::sin(x * 0.01f + 0.3f); }), Haze(Rgba::Hex(0x5E9E6A), horizon, 0.6f));
    // Grandstand: a stepped block with a roof on posts.
    const Rgba stand = Haze(Rgba::Hex(0x64748B), horizon, 0.35f);
    // The steps rise at 770, 750, 730 and 712, and the crowd's rows below sit 6 units above each
    // of them.
    r.Fill([](Vec2 p) {
        return sdf::Polygon(p, {{40, 800}, {40, 770}, {90, 770}, {90, 750}, {140, 750}, {140, 730}, {190, 730},
                                {190, 712}, {350, 712}, {350, 800}});
    }, stand);
    r.Fill([](Vec2 p) {
        const float roof = sdf::Polygon(p, {{30, 672}, {360, 660}, {360, 676}, {30, 684}});
        // Starts larger than any distance in the picture, so the first post always replaces it.
        float posts = 1e6f;
        for (int i = 0; i < 4; ++i) posts = std::min(posts, sdf::RoundBox(p, {60.f + i * 95.f, 730}, {3, 58}, 1));
        return std::min(roof, posts);
    }, Haze(Rgba::Hex(0x475569), horizon, 0.3f));
    // Rows of little dots for the crowd.
    r.Fill([](Vec2 p) {
        float d = 1e6f;
        const float rows[] = {764, 744, 724, 706};
        const float from[] = {48, 98, 148, 198};
        // Each row starts on its own step and runs to the right end of the stand, so lower rows
        // continue across the front of the higher steps.
        for (int k = 0; k < 4; ++k)
            for (float x = from[k]; x < 345; x += 12) d = std::min(d, sdf::Circle(p, {x, rows[k]}, 3.5f));
        return d;
    }, Haze(Rgba::Hex(0xF1F5F9), horizon, 0.45f));
    // Grass from y = 800 down, drawn after the stand so that the two meet at its foot.
    r.Fill([](Vec2 p) { return 800.f - p.y; }, Haze(Rgba::Hex(0x55A85C), horizon, 0.25f));
    // The track with red and white kerbs and a dashed line.
    r.Fill([](Vec2 p) { return std::fabs(p.y - 870) - 52; }, [](Vec2 p) {
        // Stripes are 30 units wide and alternate by the lowest bit: x = 15 gives 0 and red, x =
        // 45 gives 1 and white.
        return (static_cast<int>(std::floor(p.x / 30.f)) & 1) ? Rgba::Hex(0xE2E8F0) : Rgba::Hex(0xD94848);
    });
    // The asphalt is 8 units narrower on each side than the kerb band beneath it, which leaves
    // kerbs at 818 to 826 and 914 to 922.
    r.Fill([](Vec2 p) { return std::fabs(p.y - 870) - 44; }, Brush::Vertical(Rgba::Hex(0x5B6270), Rgba::Hex(0x3D434E), 826, 914));
    r.Fill([](Vec2 p) {
        // Measures x in dash periods of 60 units. A dash covers a quarter period either side of a
        // whole number, such as x = 45 to 75; multiplying by 60 turns the result back into units
        // so its edges are as sharp as the others.
        const float t = p.x / 60.f;
        return std::max(std::fabs(p.y - 870) - 3.f, (std::fabs(t - std::round(t)) - 0.25f) * 60.f);
    }, Rgba::Hex(0xF8FAFC, 0.85f));
    r.Fill([](Vec2 p) { return 922.f - p.y; }, Brush::Vertical(Rgba::Hex(0x4C9A52), Rgba::Hex(0x2F7A3A), 922, 960));
}
}  // namespace

// Names are compared exactly, including case. After the scene, a dark tint goes over everything,
// from alpha 0.16 at the top to nothing at y = 420; at y = 210 it is 0.08.
Raster BackdropArt::Background(const std::string& biome) {
    Raster r(static_cast<int>(kW), static_cast<int>(kH));
    if (biome == "Desert") Desert(r);
    else if (biome == "Fossil") Fossil(r);
    else if (biome == "Candy") Candy(r);
    else if (biome == "Egypt") Egypt(r);
    else if (biome == "Racing") Racing(r);
    else {
        // Earth shares this branch with unknown names, so the test keeps the normal case from
        // warning.
        if (biome != "Earth") Log::Warning("uigen: unknown biome '" + biome + "', drawing Earth");
        Earth(r);
    }
    // A soft darkening toward the top keeps white titles readable.
    r.Cover([](Vec2 p) { return Rgba::Hex(0x0B1026, 0.16f * std::clamp(1.f - p.y / 420.f, 0.f, 1.f)); });
    return r;
}
