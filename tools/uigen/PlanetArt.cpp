/*
 * Paints the planet emblem of a world and the game's logo. Biomes loads the world registry on its
 * first call and keeps the names; LookOf takes a world's colours from that registry, while the
 * scenery is chosen by comparing the name in Surface and RimFeatures. DrawPlanet sets the layers
 * from back to front: glow, things on the rim, disc, surface, then light and shade over the disc.
 * Rim lets a feature be designed upright at the origin and then stood anywhere round the planet. A
 * name the code does not know still gives a picture, a plain grey disc.
 */
#include "PlanetArt.h"

#include <algorithm>
#include <cmath>

#include "Brush.h"
#include "common/Worlds.h"
#include "platform/core/Log.h"

namespace {
constexpr float kPi = 3.14159265f;

// Where a feature stands on the planet's rim: local x along the surface,
// local y pointing down into the ground (so "up" is away from the centre).
struct Rim {
    Vec2 centre;
    // Distance from the planet's centre to the foot. Callers pass a little less than the planet's
    // radius, so that the foot sinks into the ground.
    float radius;
    float angle;  // screen angle of the foot, -pi/2 is the top

    Vec2 Local(Vec2 p) const {
        const Vec2 up{std::cos(angle), std::sin(angle)};
        const Vec2 along{-up.y, up.x};
        // Takes the point relative to the foot and measures it along the two axes. With centre
        // (128, 146), radius 84 and the angle at the top, the foot is (128, 62), and the pixel
        // (128, 52) becomes (0, -10): ten above the ground.
        const Vec2 q = p - (centre + up * radius);
        return {Dot(q, along), -Dot(q, up)};
    }
    Field Place(const Field& local) const {
        // Copied into the lambda because the Rim is often a temporary that is gone before the
        // field is painted. The mapping just turns and shifts, so distances, and with them outline
        // widths, stay true.
        const Rim self = *this;
        return [self, local](Vec2 p) { return local(self.Local(p)); };
    }
    // The same mapping for colours: a gradient or pattern leans with its feature instead of
    // staying level with the image.
    Paint Place(const Paint& local) const {
        const Rim self = *this;
        return [self, local](Vec2 p) { return local(self.Local(p)); };
    }
};

struct Look {
    // LookOf fills these by position, so the order here must match its initialisers.
    Rgba top, bottom, line, glow;
};

// "#RRGGBB" as a colour; the fallback for anything else.
Rgba FromHex(const std::string& text, Rgba fallback) {
    // The length check comes first, so text[0] and the six digits exist. Characters after the
    // seventh are ignored: "#FFD84DCC" reads as FFD84D.
    if (text.size() < 7 || text[0] != '#') return fallback;
    return Rgba::Hex(static_cast<uint32_t>(std::stoul(text.substr(1, 6), nullptr, 16)));
}

// A world's emblem colours come from its registry entry; grey where it gives none.
Look LookOf(const std::string& biome) {
    const Look grey{Rgba::Hex(0xB0B0B0), Rgba::Hex(0x707070), Rgba::Hex(0x303030), Rgba::Hex(0xDDDDDD)};
    // Called for its side effect, and it has to come before Find, which would otherwise search a
    // registry that has not been loaded yet.
    PlanetArt::Biomes();  // the registry is read once, with the list
    const World* w = Worlds::Find(biome);
    if (!w) return grey;
    // The fallback works colour by colour, so an entry that gives just some of them keeps those
    // and takes grey for the rest.
    return {FromHex(w->emblemTop, grey.top), FromHex(w->emblemBottom, grey.bottom), FromHex(w->emblemLine, grey.line),
            FromHex(w->emblemGlow, grey.glow)};
}

// Unlike Brush::Outlined there is no drop shadow, since these shapes stand against the sky or lie
// on the ground. Width is in image units and is not scaled with the feature, so small and large
// ones share a line weight.
void Outlined(Raster& r, const Field& f, const Paint& fill, Rgba line, float width = 3.f) {
    r.Fill(Brush::Grow(f, width), line);
    r.Fill(f, fill);
}
void Outlined(Raster& r, const Field& f, Rgba fill, Rgba line, float width = 3.f) {
    Outlined(r, f, [fill](Vec2) { return fill; }, line, width);
}

// ---- Rim features, in local units (foot at the origin, up is -y) ----

void Tree(Raster& r, const Rim& at, float s) {
    // The trunk reaches 4s below the foot and is hidden there by the disc painted later. The crown
    // follows the trunk so that it covers the trunk's top.
    const Rgba line = Rgba::Hex(0x14401F);
    Outlined(r, at.Place([s](Vec2 p) { return sdf::RoundBox(p, {0, -10 * s}, {4 * s, 14 * s}, 2 * s); }),
             Rgba::Hex(0x8B5A2B), Rgba::Hex(0x3E2410), 2.5f);
    const Field crown = at.Place([s](Vec2 p) {
        float d = sdf::Circle(p, {0, -38 * s}, 15 * s);
        d = sdf::SmoothUnion(d, sdf::Circle(p, {-11 * s, -27 * s}, 11 * s), 4 * s);
        return sdf::SmoothUnion(d, sdf::Circle(p, {11 * s, -27 * s}, 11 * s), 4 * s);
    });
    Outlined(r, crown, at.Place(Brush::Vertical(Rgba::Hex(0x8BE86A), Rgba::Hex(0x2E9A44), -54 * s, -16 * s)), line);
    r.Fill(Brush::Clip(at.Place([s](Vec2 p) { return sdf::Circle(p, {-5 * s, -44 * s}, 6 * s); }), crown),
           Rgba::Hex(0xFFFFFF, 0.3f));
}

void Cactus(Raster& r, const Rim& at, float s) {
    const Field body = at.Place([s](Vec2 p) {
        // An arm is two capsules, one out from the stem and one up, that share their corner point.
        // Plain min is enough, as the round ends make the elbow.
        float d = sdf::Capsule(p, {0, 4 * s}, {0, -40 * s}, 7 * s);
        d = std::min(d, sdf::Capsule(p, {0, -16 * s}, {-15 * s, -16 * s}, 4.5f * s));
        d = std::min(d, sdf::Capsule(p, {-15 * s, -16 * s}, {-15 * s, -30 * s}, 4.5f * s));
        d = std::min(d, sdf::Capsule(p, {0, -24 * s}, {14 * s, -24 * s}, 4.5f * s));
        return std::min(d, sdf::Capsule(p, {14 * s, -24 * s}, {14 * s, -36 * s}, 4.5f * s));
    });
    Outlined(r, body, at.Place(Brush::Vertical(Rgba::Hex(0x7CD66A), Rgba::Hex(0x2F8F45), -46 * s, 0)),
             Rgba::Hex(0x1A4D24));
    r.Fill(at.Place([s](Vec2 p) { return sdf::Capsule(p, {-2 * s, -4 * s}, {-2 * s, -38 * s}, 1.3f * s); }),
           Rgba::Hex(0xFFFFFF, 0.35f));
}

void Rock(Raster& r, const Rim& at, float s, Rgba colour, Rgba line) {
    // Centred 2s above the foot with a half height of 9s, so the lowest 7s lie underground and the
    // rock looks embedded.
    Outlined(r, at.Place([s](Vec2 p) { return sdf::Ellipse(p, {0, -2 * s}, {16 * s, 9 * s}); }),
             at.Place(Brush::Vertical(colour.Shade(1.2f), colour, -14 * s, 4 * s)), line);
}

float Bone(Vec2 p, Vec2 a, Vec2 b, float s) {
    // Gives the bone's direction, from which the knobs are set 4.5s to either side. The ends must
    // differ, or there is no direction to take. They come in already scaled; s sizes just the
    // thickness and the knobs.
    const Vec2 dir = Normalize(b - a);
    const Vec2 side{-dir.y * 4.5f * s, dir.x * 4.5f * s};
    float d = sdf::Capsule(p, a, b, 3.5f * s);
    // Pairs of knobs are joined by a hard min, which keeps the notch between them, and then
    // blended into the shaft.
    for (const Vec2 end : {a, b})
        d = sdf::SmoothUnion(d, std::min(sdf::Circle(p, end + side, 5 * s), sdf::Circle(p, end - side, 5 * s)), 1.5f * s);
    return d;
}

void StandingBone(Raster& r, const Rim& at, float s) {
    Outlined(r, at.Place([s](Vec2 p) { return Bone(p, {0, 2 * s}, {0, -32 * s}, s); }), Rgba::Hex(0xF6EBD3),
             Rgba::Hex(0x4A3A2A));
}

void Lollipop(Raster& r, const Rim& at, float s, Rgba stripe) {
    Outlined(r, at.Place([s](Vec2 p) { return sdf::Capsule(p, {0, 4 * s}, {0, -30 * s}, 2.5f * s); }),
             Rgba::Hex(0xFFFFFF), Rgba::Hex(0x8A1F5C), 2.f);
    const Field candy = at.Place([s](Vec2 p) { return sdf::Circle(p, {0, -40 * s}, 14 * s); });
    const Paint swirl = at.Place([s, stripe](Vec2 p) {
        const Vec2 q = p - Vec2{0, -40 * s};
        // Angle and distance add up to a number of turns, so the stripes wind outwards once per
        // 9s. Straight up at 4.5s the sum is -0.25 + 0.5 = 0.25, a stripe; at 9s it is 0.75,
        // white. Where atan2 jumps from pi to -pi the sum changes by a whole turn, so no seam
        // shows.
        const float turn = std::atan2(q.y, q.x) / (2 * kPi) + Length(q) / (9 * s);
        return (turn - std::floor(turn)) < 0.5f ? stripe : Rgba::Hex(0xFFF4FA);
    });
    Outlined(r, candy, swirl, Rgba::Hex(0x8A1F5C));
}

void Pyramid(Raster& r, const Rim& at, float s) {
    const Field body = at.Place([s](Vec2 p) { return sdf::Polygon(p, {{-27 * s, 4 * s}, {27 * s, 4 * s}, {0, -38 * s}}) - 1.5f; });
    const Paint lit = at.Place([](Vec2 p) { return p.x < 0 ? Rgba::Hex(0xFFE08A) : Rgba::Hex(0xD4912A); });
    Outlined(r, body, lit, Rgba::Hex(0x6B3D07));
    // Brick courses.
    r.Fill(Brush::Clip(at.Place([s](Vec2 p) {
        // Courses lie 8s apart and the line is 0.7s either side of a multiple. With s = 1 and y =
        // -16.5, row is -2.06, the nearest course is 0.5 away and the result is -0.2: inside the
        // line.
        const float row = p.y / (8 * s);
        return (std::fabs(row - std::round(row)) * 8 * s) - 0.7f * s;
    }), Brush::Grow(body, -1.f)), Rgba::Hex(0x8A5210, 0.35f));
}

void Cone(Raster& r, const Rim& at, float s) {
    const Rgba line = Rgba::Hex(0x6B2200);
    // The base plate goes first so that the cone, which starts 2s above the foot, stands on it.
    Outlined(r, at.Place([s](Vec2 p) { return sdf::RoundBox(p, {0, 0}, {14 * s, 3.5f * s}, 1.5f * s); }),
             Rgba::Hex(0xE2540E), line, 2.5f);
    const Field body = at.Place([s](Vec2 p) { return sdf::Polygon(p, {{-10 * s, -2 * s}, {10 * s, -2 * s}, {0, -30 * s}}) - 1.5f * s; });
    Outlined(r, body, Rgba::Hex(0xFF7A1A), line, 2.5f);
    r.Fill(Brush::Clip(at.Place([s](Vec2 p) { return std::fabs(p.y + 14 * s) - 3 * s; }), body), Rgba::Hex(0xFFFFFF));
}

void Flag(Raster& r, const Rim& at, float s) {
    const Rgba line = Rgba::Hex(0x1F2430);
    Outlined(r, at.Place([s](Vec2 p) { return sdf::Capsule(p, {0, 4 * s}, {0, -46 * s}, 2 * s); }), Rgba::Hex(0xE5E7EB), line, 2.f);
    const Field cloth = at.Place([s](Vec2 p) {
        // The right edge hangs 4s lower than the left over a width of 28s, a slope of about 0.14.
        // The check pattern below uses that slope, so the two belong together.
        return sdf::Polygon(p, {{2 * s, -46 * s}, {30 * s, -42 * s}, {30 * s, -24 * s}, {2 * s, -28 * s}});
    });
    const Paint checks = at.Place([s](Vec2 p) {
        // Floor, not a plain cast, keeps the squares even across zero: a cast would round -0.5 and
        // 0.5 to the same cell and make one twice as wide.
        const int cx = static_cast<int>(std::floor(p.x / (7 * s)));
        const int cy = static_cast<int>(std::floor((p.y - p.x * 0.14f) / (6 * s)));
        // The lowest bit tells odd from even for negative sums too, which matters because y is
        // negative on the whole cloth.
        return ((cx + cy) & 1) ? Rgba::Hex(0x111827) : Rgba::Hex(0xFFFFFF);
    });
    Outlined(r, cloth, checks, line, 2.f);
}

// ---- Surface decoration, in image units, clipped to the disc ----

void Surface(Raster& r, const std::string& biome, Vec2 c, float R, const Field& disc) {
    auto clip = [&](const Field& f) { return Brush::Clip(f, disc); };
    // The names are compared exactly. A world in the registry with no branch here keeps a bare
    // disc in its own colours until one is added.
    if (biome == "Earth") {
        // Darker meadows and two lakes.
        r.Fill(clip([c](Vec2 p) { return sdf::Ellipse(p, c + Vec2{40, 30}, {38, 24}); }), Rgba::Hex(0x238A3E, 0.45f));
        r.Fill(clip([c](Vec2 p) { return sdf::Ellipse(p, c + Vec2{-50, -6}, {26, 18}); }), Rgba::Hex(0x238A3E, 0.4f));
        // Pairs of offset from the centre and half axes, one pair per lake. The shore is the lake
        // grown by 3 and must be painted before the water.
        for (const auto& [at, rad] : {std::pair{Vec2{-22, 26}, Vec2{30, 17}}, std::pair{Vec2{38, -22}, Vec2{20, 12}}}) {
            const Field lake = [c, at, rad](Vec2 p) { return sdf::Ellipse(p, c + at, rad); };
            r.Fill(clip(Brush::Grow(lake, 3.f)), Rgba::Hex(0xE9F7C8));
            r.Fill(clip(lake), Brush::Vertical(Rgba::Hex(0x6FD0FF), Rgba::Hex(0x2B8BE0), c.y + at.y - rad.y, c.y + at.y + rad.y));
            r.Fill(clip([c, at, rad](Vec2 p) { return sdf::Capsule(p, c + at + Vec2{-rad.x * 0.4f, -rad.y * 0.3f}, c + at + Vec2{rad.x * 0.1f, -rad.y * 0.3f}, 2.f); }),
                   Rgba::Hex(0xFFFFFF, 0.7f));
        }
    } else if (biome == "Desert") {
        for (int i = 0; i < 3; ++i) {
            // Ridges lie 38 apart from 20 above the centre. The phase of 1.7 per ridge shifts
            // their waves so they do not run parallel.
            const float base = c.y - 20 + i * 38.f;
            r.Fill(clip([base, i](Vec2 p) { return std::fabs(p.y - base - 9 * std::sin(p.x * 0.05f + i * 1.7f)) - 4.5f; }),
                   Rgba::Hex(0xC27C2C, 0.35f));
        }
        for (int i = 0; i < 14; ++i) {
            // Scatters specks over a square reaching 0.8 R from the centre. Its corners fall
            // outside the disc, where the clip removes them. The second argument of Hash separates
            // the x series from the y series, and as Hash is deterministic the same picture comes
            // out on each run.
            const Vec2 at{c.x + (Brush::Hash(i, 3) - 0.5f) * 1.6f * R, c.y + (Brush::Hash(i, 4) - 0.5f) * 1.6f * R};
            r.Fill(clip([at](Vec2 p) { return sdf::Circle(p, at, 2.2f); }), Rgba::Hex(0xA86A24, 0.45f));
        }
    } else if (biome == "Fossil") {
        for (int i = 0; i < 2; ++i)
            r.Fill(clip([c, i](Vec2 p) { return std::fabs(p.y - c.y - 12 - i * 40 - 6 * std::sin(p.x * 0.04f + i)) - 3.f; }),
                   Rgba::Hex(0x5E4C3D, 0.3f));
        const Rgba boneLine = Rgba::Hex(0x4A3A2A);
        // The ends are offsets in image units from the planet's centre, so they do not follow R.
        Outlined(r, clip([c](Vec2 p) { return Bone(p, c + Vec2{-46, 8}, c + Vec2{-6, -14}, 1.1f); }), Rgba::Hex(0xF6EBD3), boneLine, 2.5f);
        Outlined(r, clip([c](Vec2 p) { return Bone(p, c + Vec2{14, 44}, c + Vec2{52, 30}, 1.0f); }), Rgba::Hex(0xF6EBD3), boneLine, 2.5f);
        // An ammonite: a spiral groove in a round shell.
        const Field shell = clip([c](Vec2 p) { return sdf::Circle(p, c + Vec2{30, -26}, 17); });
        Outlined(r, shell, Rgba::Hex(0xE7D2AE), boneLine, 2.5f);
        r.Fill(Brush::Clip([c](Vec2 p) {
            const Vec2 q = p - (c + Vec2{30, -26});
            const float a = std::atan2(q.y, q.x) + kPi;  // 0..2pi
            const float len = Length(q);
            float best = 1e6f;
            // Tries four windings of a spiral whose radius grows by 0.55 per radian, about 3.5 per
            // turn, and keeps the nearest. The last one ends near 13.8, just inside the shell
            // shrunk to 15. More windings would be cut off by the clip.
            for (int k = 0; k < 4; ++k) best = std::min(best, std::fabs(len - (a + k * 2 * kPi) * 0.55f));
            return best - 1.2f;
        }, Brush::Grow(shell, -2.f)), Rgba::Hex(0x8A6A44));
    } else if (biome == "Candy") {
        // Frosting over the top with a drippy edge.
        const Field frost = clip([c](Vec2 p) {
            // Two sines of unrelated lengths make the drips uneven. Together they move the edge by
            // at most 14, between 48 and 20 above the centre, and the lower limit is where the
            // frosting's gradient ends.
            const float edge = c.y - 34 + 9 * std::sin((p.x - c.x) * 0.11f) + 5 * std::sin((p.x - c.x) * 0.27f + 1.f);
            // Negative above the edge, so the frosting fills everything upwards. The vertical gap
            // overstates the distance to a slanting edge, and the factor 0.8 offsets some of that.
            return (p.y - edge) * 0.8f;
        });
        r.Fill(Brush::Grow(frost, 3.f), Rgba::Hex(0xE35AA0, 0.6f));
        r.Fill(frost, Brush::Vertical(Rgba::Hex(0xFFFFFF), Rgba::Hex(0xFFE3F3), c.y - R, c.y - 20));
        const Rgba sprinkle[] = {Rgba::Hex(0x60A5FA), Rgba::Hex(0xFACC15), Rgba::Hex(0x34D399), Rgba::Hex(0xF97316), Rgba::Hex(0xA78BFA)};
        for (int i = 0; i < 22; ++i) {
            // The square root spreads the sprinkles evenly by area; without it they would crowd
            // the centre. A hash of 0.25 lands at half the range. Stopping 12 short of R leaves
            // room for a sprinkle's own length of about 7 either way.
            const float a = Brush::Hash(i, 11) * 2 * kPi, d = std::sqrt(Brush::Hash(i, 12)) * (R - 12);
            const Vec2 at = c + Vec2{std::cos(a), std::sin(a)} * d;
            const Vec2 dir = Vec2{std::cos(a * 3.f), std::sin(a * 3.f)} * 4.5f;
            // The 5 is the number of colours in the array above and has to change with it.
            r.Fill(clip([at, dir](Vec2 p) { return sdf::Capsule(p, at - dir, at + dir, 2.4f); }), sprinkle[i % 5]);
        }
    } else if (biome == "Egypt") {
        for (int i = 0; i < 3; ++i)
            r.Fill(clip([c, i](Vec2 p) { return std::fabs(p.y - c.y - 4 - i * 30 - 7 * std::sin(p.x * 0.045f + i * 2.1f)) - 4.f; }),
                   Rgba::Hex(0xB86E10, 0.3f));
        for (int i = 0; i < 16; ++i) {
            const Vec2 at{c.x + (Brush::Hash(i, 13) - 0.5f) * 1.6f * R, c.y + (Brush::Hash(i, 14) - 0.5f) * 1.6f * R};
            r.Fill(clip([at](Vec2 p) { return sdf::Circle(p, at, 2.f); }), Rgba::Hex(0x9A5A0C, 0.4f));
        }
    } else if (biome == "Racing") {
        // An oval track with red and white kerbs round a grass infield.
        const Vec2 o = c + Vec2{0, 10};
        const Vec2 radii{60, 32};
        const auto oval = [o, radii](Vec2 p) { return sdf::Ellipse(p, o, radii); };
        const auto lap = [o, radii](Vec2 p) {
            // Dividing by the half axes turns the oval into a circle, so the angle runs smoothly
            // round the track from 0 to 1.
            const Vec2 q = (p - o) / radii;
            return (std::atan2(q.y, q.x) + kPi) / (2 * kPi);  // 0..1 round the oval
        };
        r.Fill(clip([oval](Vec2 p) { return std::fabs(oval(p)) - 15.f; }), [lap](Vec2 p) {
            // An even number of bands is needed, because the first and last meet where lap wraps
            // from 1 to 0 and must differ in colour.
            return (static_cast<int>(std::floor(lap(p) * 24.f)) & 1) ? Rgba::Hex(0xEF4444) : Rgba::Hex(0xFFFFFF);
        });
        // Asphalt 11 to each side over a kerb of 15 leaves 4 of kerb showing at both edges. The
        // infield then starts 15 in from the middle line, where the inner kerb stops.
        r.Fill(clip([oval](Vec2 p) { return std::fabs(oval(p)) - 11.f; }), Rgba::Hex(0x2E333D));
        r.Fill(clip([oval](Vec2 p) { return oval(p) + 15.f; }), Brush::Vertical(Rgba::Hex(0x6BCB5A), Rgba::Hex(0x2F8F45), o.y - 20, o.y + 20));
        r.Fill(clip([oval, lap](Vec2 p) {
            const float t = lap(p) * 14.f;
            // Max keeps what lies in both the thin middle line and a dash. A dash covers 0.22 of a
            // step to either side of a whole t, so 44 percent of the line is painted, in 14
            // dashes.
            return std::max(std::fabs(oval(p)) - 1.5f, (std::fabs(t - std::round(t)) - 0.22f) * 14.f);
        }), Rgba::Hex(0xFFFFFF, 0.9f));
    }
}

void RimFeatures(Raster& r, const std::string& biome, Vec2 c, float R) {
    // Positive degrees go clockwise, to the right of the top. The foot sits 2 inside the disc, so
    // no gap opens between feature and ground.
    auto rim = [&](float degreesFromTop) { return Rim{c, R - 2, -kPi / 2 + degreesFromTop * kPi / 180.f}; };
    if (biome == "Earth") {
        Tree(r, rim(-38), 0.9f);
        Tree(r, rim(-8), 1.15f);
        Tree(r, rim(30), 1.0f);
    } else if (biome == "Desert") {
        Cactus(r, rim(-30), 1.0f);
        Rock(r, rim(2), 1.1f, Rgba::Hex(0xC98D4A), Rgba::Hex(0x7C4A12));
        Cactus(r, rim(28), 1.25f);
    } else if (biome == "Fossil") {
        StandingBone(r, rim(-30), 0.85f);
        StandingBone(r, rim(-4), 1.15f);
        StandingBone(r, rim(26), 0.95f);
    } else if (biome == "Candy") {
        Lollipop(r, rim(-32), 0.95f, Rgba::Hex(0x38BDF8));
        Lollipop(r, rim(0), 1.15f, Rgba::Hex(0xF43F5E));
        Lollipop(r, rim(32), 0.9f, Rgba::Hex(0x22C55E));
    } else if (biome == "Racing") {
        Cone(r, rim(-34), 1.15f);
        Flag(r, rim(-6), 1.2f);
        Cone(r, rim(22), 1.25f);
        Cone(r, rim(44), 1.0f);
    }
}

// The planet body: rim features behind, the shaded disc, then the surface.
void DrawPlanet(Raster& r, const std::string& biome, Vec2 c, float R) {
    const Look look = LookOf(biome);
    const Field disc = [c, R](Vec2 p) { return sdf::Circle(p, c, R); };
    // Glow and rim features come before the disc, which then covers the inner part of the glow and
    // the sunken feet.
    r.Soft(Brush::Grow(disc, 6.f), look.glow.WithAlpha(0.45f), 9.f);
    RimFeatures(r, biome, c, R);
    r.Fill(Brush::Grow(disc, 4.f), look.line);
    r.Fill(disc, Brush::Vertical(look.top, look.bottom, c.y - R, c.y + R));
    // Shrunk by 1 so that the decoration does not bleed over the outline.
    Surface(r, biome, c, R, Brush::Grow(disc, -1.f));
    if (biome == "Egypt") {
        // Pyramids stand on the ground in front, so their square bases show.
        auto ground = [&](float degreesFromTop) { return Rim{c, R - 16, -kPi / 2 + degreesFromTop * kPi / 180.f}; };
        Pyramid(r, ground(-34), 0.9f);
        Pyramid(r, ground(36), 0.75f);
        // The middle pyramid is the largest and comes last, so it stands in front of the other
        // two.
        Pyramid(r, ground(0), 1.25f);
    }
    // Light from the upper left: a shadowed crescent lower right, a soft shine.
    const Vec2 light = c + Vec2{-0.45f, -0.5f} * R;
    // Shade grows with distance from the light point, squared for a soft start. The planet's
    // centre is about 0.67 R away, so t is 0 and it stays clear; the far rim is about 1.67 R away,
    // so t is clamped to 1 and the alpha is 0.38. Painted last, it also shades the surface details
    // within the disc.
    r.Fill(disc, [light, R](Vec2 p) {
        const float t = std::clamp((Length(p - light) / R - 0.7f) / 0.9f, 0.f, 1.f);
        return Rgba::Hex(0x10081E, 0.38f * t * t);
    });
    r.Fill(disc, [light, R](Vec2 p) {
        const float t = std::clamp(1.f - Length(p - light) / (0.55f * R), 0.f, 1.f);
        return Rgba::Hex(0xFFFFFF, 0.28f * t * t);
    });
}

void Sparkle(Raster& r, Vec2 at, float size, Rgba colour) {
    r.Fill([at, size](Vec2 p) {
        // Abs folds the four quarters into one, so a single formula covers them.
        const Vec2 q = Abs(p - at);
        // A four-pointed twinkle: the union of two thin diamonds.
        const float a = (q.x / size + q.y / (size * 0.28f)) - 1.f;
        const float b = (q.y / size + q.x / (size * 0.28f)) - 1.f;
        // The diamonds measure 0 at their edge in relative units, not pixels. The factor turns
        // that into something near a distance, so the edge is softened in a similar way at any
        // size.
        return std::min(a, b) * size * 0.25f;
    }, colour);
}
}  // namespace

const std::vector<std::string>& PlanetArt::Biomes() {
    // A static local, so the registry is loaded on the first call and later calls reuse the list.
    // A load error is logged and the list is built from whatever Worlds::All then holds.
    static const std::vector<std::string> list = [] {
        std::vector<std::string> names;
        if (const std::string e = Worlds::Load(GT_SOURCE_CONTENT, {}, false); !e.empty()) Log::Error("uigen: " + e);
        for (const World& w : Worlds::All()) names.push_back(w.name);
        return names;
    }();
    return list;
}

bool PlanetArt::IsBought(const std::string& biome) {
    const auto& list = Biomes();
    // The search skips the first entry, so the world listed first does not count as bought, and
    // neither does an unknown name. The order of the registry therefore carries meaning.
    return std::find(list.begin() + 1, list.end(), biome) != list.end();
}

Raster PlanetArt::Emblem(const std::string& biome, bool locked) {
    const auto& list = Biomes();
    // Logged but not fatal: drawing goes on with the grey look and no scenery.
    if (std::find(list.begin(), list.end(), biome) == list.end()) Log::Warning("uigen: unknown biome '" + biome + "'");
    Raster r(256, 256);
    // A soft ground shadow so the planet floats over the button.
    r.Soft([](Vec2 p) { return sdf::Ellipse(p, {128, 240}, {72, 9}); }, Rgba::Hex(0x0B1026, 0.3f), 7.f);
    // Centre and radius put the disc between y 60 and 232, with the space above it left for rim
    // features.
    DrawPlanet(r, biome, {128, 146}, 86);
    if (locked) {
        // Works on finished pixels, so it must come last. It pulls a colour 85 percent of the way
        // to a slightly bluish grey of the same brightness, leaving a hint of its hue, and then
        // darkens it. The grey carries over the pixel's own alpha.
        r.Recolour([](Rgba c) {
            const float grey = 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
            const Rgba flat{grey, grey, grey * 1.06f, c.a};
            return Mix(c, flat, 0.85f).Shade(0.55f);
        });
    }
    return r;
}

Raster PlanetArt::Logo() {
    Raster r(900, 300);
    // The banner the title sits on.
    const Field banner = [](Vec2 p) { return sdf::RoundBox(p, {545, 158}, {335, 78}, 78); };
    r.Soft(Brush::Move(banner, {0, 10}), Rgba::Hex(0x0B1026, 0.35f), 14.f);
    // Plates of 10 and 6 around the banner leave a navy rim 4 wide outside a white one 6 wide.
    r.Fill(Brush::Grow(banner, 10.f), Rgba::Hex(0x12306E));
    r.Fill(Brush::Grow(banner, 6.f), Rgba::Hex(0xFFFFFF));
    // Deep enough a blue for the white title to stand out, sheen included.
    r.Fill(banner, Brush::Vertical(Rgba::Hex(0x2F7FDB), Rgba::Hex(0x1D3FB0), 80, 236));
    r.Fill(Brush::Clip([](Vec2 p) { return sdf::RoundBox(p, {545, 112}, {315, 26}, 26); }, banner),
           Rgba::Hex(0xFFFFFF, 0.10f));
    // Dots of the orbit running along the banner.
    for (int i = 0; i < 9; ++i) {
        const float x = 300 + i * 64.f;
        r.Fill([x](Vec2 p) { return sdf::Circle(p, {x, 222}, 3.5f); }, Rgba::Hex(0xFFFFFF, 0.35f));
    }

    const Vec2 c{165, 168};
    const float R = 92;
    // Saturn-like ring: the far half behind the planet, the near half in front.
    const float tilt = -0.32f;
    const Field ring = [c, tilt](Vec2 p) {
        // The point is turned into the ring's own frame, where the ring is a level ellipse, and
        // the band reaches 9 to either side of its edge.
        return std::fabs(sdf::Ellipse(Rotate(p - c, -tilt), {0, 0}, {150, 36})) - 9.f;
    };
    const Paint ringPaint = Brush::Vertical(Rgba::Hex(0xFFE9A8), Rgba::Hex(0xF0A030), 120, 230);
    // In the turned frame a negative y is the upper half, the far side of the ring; the next line
    // negates it for the near side. Splitting here and not at a level line makes both cuts fall at
    // the ring's ends.
    const Field back = Brush::Clip(ring, [c, tilt](Vec2 p) { return Rotate(p - c, -tilt).y; });
    const Field front = Brush::Clip(ring, [c, tilt](Vec2 p) { return -Rotate(p - c, -tilt).y; });
    r.Fill(Brush::Grow(back, 4.f), Rgba::Hex(0x7A4506));
    r.Fill(back, ringPaint);

    const Field disc = [c, R](Vec2 p) { return sdf::Circle(p, c, R); };
    r.Soft(Brush::Grow(disc, 8.f), Rgba::Hex(0x9BE7FF, 0.5f), 10.f);
    r.Fill(Brush::Grow(disc, 5.f), Rgba::Hex(0x0E2A6B));
    r.Fill(disc, Brush::Vertical(Rgba::Hex(0x6FD0FF), Rgba::Hex(0x2177D8), c.y - R, c.y + R));
    // Continents.
    const Field land = Brush::Clip([c](Vec2 p) {
        float d = sdf::Ellipse(p, c + Vec2{-36, -22}, {40, 28});
        // Two ellipses blend into one large landmass; the other two are joined by min and keep
        // their own shapes.
        d = sdf::SmoothUnion(d, sdf::Ellipse(p, c + Vec2{-10, 10}, {22, 30}), 10);
        d = std::min(d, sdf::Ellipse(p, c + Vec2{48, 34}, {30, 20}));
        return std::min(d, sdf::Ellipse(p, c + Vec2{52, -44}, {16, 11}));
    }, Brush::Grow(disc, -1.f));
    r.Fill(land, Brush::Vertical(Rgba::Hex(0x8BE86A), Rgba::Hex(0x2E9A44), c.y - R, c.y + R));
    // The same lighting as on the emblems, a touch stronger. It runs before the near half of the
    // ring is drawn, so the ring stays bright where it crosses the planet.
    const Vec2 light = c + Vec2{-0.45f, -0.5f} * R;
    r.Fill(disc, [light, R](Vec2 p) {
        const float t = std::clamp((Length(p - light) / R - 0.7f) / 0.9f, 0.f, 1.f);
        return Rgba::Hex(0x10081E, 0.4f * t * t);
    });
    r.Fill(disc, [light, R](Vec2 p) {
        const float t = std::clamp(1.f - Length(p - light) / (0.55f * R), 0.f, 1.f);
        return Rgba::Hex(0xFFFFFF, 0.3f * t * t);
    });

    r.Fill(Brush::Grow(front, 4.f), Rgba::Hex(0x7A4506));
    r.Fill(front, ringPaint);

    // The player's ball rolling over the top of the planet.
    const Vec2 ball = c + Vec2{std::cos(-1.9f), std::sin(-1.9f)} * (R + 26);
    r.Soft([ball](Vec2 p) { return sdf::Circle(p, ball + Vec2{4, 6}, 24); }, Rgba::Hex(0x0B1026, 0.3f), 5.f);
    r.Fill([ball](Vec2 p) { return sdf::Circle(p, ball, 29); }, Rgba::Hex(0x7A1020));
    r.Fill([ball](Vec2 p) { return sdf::Circle(p, ball, 25); }, Brush::Radial(ball + Vec2{-9, -10}, 36, Rgba::Hex(0xFF8A7A), Rgba::Hex(0xD61F3C)));
    r.Fill([ball](Vec2 p) {
        // Limits the band to a circle of 24, which keeps the stripe 1 inside the ball's edge where
        // the ellipse's thickness would carry it over.
        return std::max(std::fabs(sdf::Ellipse(p, ball, {25, 9})) - 2.5f, sdf::Circle(p, ball, 24));
    }, Rgba::Hex(0xFFFFFF, 0.85f));
    r.Fill([ball](Vec2 p) { return sdf::Ellipse(p, ball + Vec2{-9, -12}, {8, 5}); }, Rgba::Hex(0xFFFFFF, 0.7f));

    Sparkle(r, {60, 48}, 16, Rgba::Hex(0xFFFFFF, 0.95f));
    Sparkle(r, {300, 40}, 12, Rgba::Hex(0xFFF3B8));
    Sparkle(r, {862, 58}, 14, Rgba::Hex(0xFFFFFF, 0.95f));
    Sparkle(r, {40, 250}, 10, Rgba::Hex(0xFFF3B8));
    Sparkle(r, {820, 272}, 10, Rgba::Hex(0xFFF3B8));
    return r;
}
