/*
 * Turns a unit direction on the ball into a colour, with one function per pattern and Paint
 * choosing between them. The functions work from the direction itself, its longitude and latitude,
 * its x and y on the front disc, or noise sampled in 3D, so nothing here depends on how the
 * texture is laid out. Where a pattern returns at its first matching test, small details come
 * before the shapes they lie on; layered patterns instead overwrite or blend one colour step by
 * step. Patterns that repeat by longitude use a whole number of repeats, so they join up at the
 * back, where longitude jumps from pi to -pi. The only data kept between calls are constant
 * tables.
 */
#include "SkinPainter.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/vec2.hpp>

#include "Noise.h"

namespace {

using glm::vec2;
using glm::vec3;
using Pattern = SkinCatalogue::Pattern;

constexpr float kPi = 3.14159265f;
constexpr float kTau = 2.0f * kPi;

// Red is the high byte and each channel is scaled to 0..1, so 0xFF8000 gives about (1, 0.502, 0).
vec3 Hex(unsigned rgb) {
    return vec3(float((rgb >> 16) & 255), float((rgb >> 8) & 255), float(rgb & 255)) / 255.0f;
}

// The clamp on t lets callers pass an open-ended ramp: the result never goes beyond a or b.
vec3 Mix(const vec3& a, const vec3& b, float t) { return a + (b - a) * std::clamp(t, 0.0f, 1.0f); }
// Eased step from 0 at e0 to 1 at e1, flat at both ends. The two edges must differ, or the
// division has no meaning.
float Smooth(float e0, float e1, float x) {
    const float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}
// Built on floor, so negative input still lands in the 0..1 cycle: -0.25 gives 0.75. Longitudes
// are negative on the left half, so plain truncation would mirror the pattern there.
float Fract(float x) { return x - std::floor(x); }
// C++ keeps the sign of the dividend in %, so the second step is what makes negative bands valid
// table indices: for i = -1 and n = 6, -1 + 6 gives 5.
int Wrap(int i, int n) { return ((i % n) + n) % n; }

// Longitude 0 on the front, growing to the right; latitude from -pi/2 (south) to pi/2.
float Longitude(const vec3& p) { return std::atan2(p.x, p.z); }
// Rounding can leave a unit vector's y slightly past 1, where asin returns NaN; hence the clamp,
// as in Angle.
float Latitude(const vec3& p) { return std::asin(std::clamp(p.y, -1.0f, 1.0f)); }
// Angle between two unit directions.
float Angle(const vec3& a, const vec3& b) { return std::acos(std::clamp(glm::dot(a, b), -1.0f, 1.0f)); }
// A point drawn on the front face, given as (x right, y up) on the front disc.
vec3 Front(float x, float y) { return glm::normalize(vec3(x, y, std::sqrt(std::max(0.0f, 1.0f - x * x - y * y)))); }

// The offset is turned back by the rotation and then measured along the ellipse's own axes, so a
// positive rotation tilts the shape counter-clockwise. Points on the outline count as inside, and
// both radii must be non-zero.
bool InEllipse(vec2 q, vec2 centre, vec2 radii, float rotation = 0.0f) {
    const vec2 d = q - centre;
    const float c = std::cos(rotation), s = std::sin(rotation);
    const vec2 r(c * d.x + s * d.y, -s * d.x + c * d.y);
    return (r.x * r.x) / (radii.x * radii.x) + (r.y * r.y) / (radii.y * radii.y) <= 1.0f;
}

float Cross(vec2 a, vec2 b) { return a.x * b.y - a.y * b.x; }
// The point is inside when it lies on the same side of all three edges. Both signs are accepted
// because mirroring a shape with side = -1 reverses the order of its corners.
bool InTriangle(vec2 q, vec2 a, vec2 b, vec2 c) {
    const float d1 = Cross(b - a, q - a), d2 = Cross(c - b, q - b), d3 = Cross(a - c, q - c);
    return (d1 >= 0 && d2 >= 0 && d3 >= 0) || (d1 <= 0 && d2 <= 0 && d3 <= 0);
}
// Clamping t to the ends gives the line round caps when the distance is compared with a thickness.
// The ends must differ, or the division is zero by zero.
float SegmentDistance(vec2 q, vec2 a, vec2 b) {
    const vec2 ab = b - a;
    const float t = std::clamp(glm::dot(q - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
    return glm::length(q - (a + ab * t));
}
float SegmentDistance3(const vec3& q, const vec3& a, const vec3& b) {
    const vec3 ab = b - a;
    const float t = std::clamp(glm::dot(q - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
    return glm::length(q - (a + ab * t));
}

// Evenly spread directions over the whole ball.
vec3 Spread(int i, int count) {
    // Equal steps in height cut a sphere into equal areas, which keeps the density even. The half
    // step keeps points off the poles: with 34 points the first sits at y = 1 - 1/34, about 0.97.
    const float y = 1.0f - 2.0f * (float(i) + 0.5f) / float(count);
    const float r = std::sqrt(std::max(0.0f, 1.0f - y * y));
    // Turning by the golden angle, about 137.5 degrees, from one point to the next keeps
    // neighbours from lining up in columns.
    const float a = float(i) * 2.39996323f;
    return {r * std::sin(a), y, r * std::cos(a)};
}

// Five-pointed star of outer radius 1 around the origin, point up.
bool InStar(vec2 q) {
    const float r = glm::length(q);
    if (r > 1.0f) return false;
    float a = std::atan2(q.x, q.y);  // 0 points up
    // Folds all five points onto one half point, so a single edge test is enough. An angle of 72
    // degrees folds to 0, a point, and 36 degrees stays 36, a notch.
    a = std::fabs(Fract(a / (kTau / 5.0f) + 0.5f) - 0.5f) * (kTau / 5.0f);  // angle from nearest point
    // Edge from a point (angle 0, radius 1) to a notch (angle pi/5, radius 0.42).
    const vec2 tip(0.0f, 1.0f), notch(0.42f * std::sin(kPi / 5), 0.42f * std::cos(kPi / 5));
    const vec2 here(r * std::sin(a), r * std::cos(a));
    // The centre's side of the edge gives a negative cross product: for the origin it is about
    // -0.247.
    return Cross(notch - tip, here - tip) <= 0.0f;
}

vec3 Classic(const vec3& p) {
    const float y = std::fabs(p.y);
    if (y < 0.15f) return Hex(0xFFFFFF);
    if (y < 0.2f) return Hex(0xFFD21F);
    // Dividing by 0.3 shrinks the star to that radius around the pole. The north star points to
    // the front; negating z makes the south one point to the back. Both lie above |y| = 0.95, well
    // clear of the bands.
    if (p.y > 0.0f && InStar(vec2(p.x, p.z) / 0.3f)) return Hex(0xFFFFFF);
    if (p.y < 0.0f && InStar(vec2(p.x, -p.z) / 0.3f)) return Hex(0xFFFFFF);
    return Hex(0xFF3B47);
}

vec3 SherbetStripes(const vec3& p) {
    static const std::array<unsigned, 6> colours = {0xFF5E7E, 0xFFFFFF, 0x3FCBE0, 0xFFFFFF, 0xFFC83D, 0xFFFFFF};
    // Eleven bands run from pole to pole, with every odd one white, so band 5 puts white on the
    // equator. The exact north pole gives band 11, which Wrap keeps inside the table.
    const int band = int(std::floor((Latitude(p) / kPi + 0.5f) * 11.0f));
    return Hex(colours[Wrap(band, 6)]);
}

vec3 SailorStripes(const vec3& p) {
    // The shift of 1/32 turn is half a stripe, so a blue stripe is centred on the front: longitude
    // 0 gives 0.5, band 0. The stripe count must stay even for the colours to alternate across the
    // back.
    const int band = int(std::floor(Fract(Longitude(p) / kTau + 1.0f / 32.0f) * 16.0f));
    vec3 c = band % 2 ? Hex(0xFFFFFF) : Hex(0x1E6FE0);
    // The caps cover the poles, where the stripes would narrow to slivers.
    if (std::fabs(p.y) > 0.93f) c = Hex(0xFF4458);
    return c;
}

vec3 CandyCane(const vec3& p) {
    // Three whole turns of longitude close the pattern at the back, and the latitude term slants
    // the stripes. In each cycle red takes the first 42 percent and a thin green line sits inside
    // the white, from 0.5 to 0.58.
    const float f = Longitude(p) / kTau * 3.0f + Latitude(p) / kPi * 2.5f;
    const float s = Fract(f);
    if (s < 0.42f) return Hex(0xF2263C);
    if (s > 0.5f && s < 0.58f) return Hex(0x3CC46B);
    return Hex(0xFFFFFF);
}

vec3 PolkaDots(const vec3& p) {
    for (int i = 0; i < 34; ++i) {
        // Measuring the angle on the ball, not a distance in the texture, keeps each dot round
        // wherever it lies, about 11 degrees in radius.
        const float a = Angle(p, Spread(i, 34));
        if (a < 0.19f) return Hex(0xFFFFFF);
    }
    return Hex(0xFF5FAE);
}

vec3 Checkers(const vec3& p) {
    // Fourteen columns, an even number, keep the squares alternating across the back. With the
    // half-square shift, longitude 0 falls in the middle of column 0.
    const int column = int(std::floor(Fract(Longitude(p) / kTau + 0.5f / 14.0f) * 14.0f));  // seam mid-square
    const int row = int(std::floor((Latitude(p) / kPi + 0.5f) * 8.0f));
    return (column + row) % 2 ? Hex(0xFFF4E0) : Hex(0xFF7A1A);
}

vec3 Football(const vec3& p) {
    constexpr float g = 1.61803399f, ig = 1.0f / 1.61803399f;
    // Built once, on the first call. Four sign pairs times three axis orders fill the twelve slots
    // exactly.
    static const std::array<vec3, 12> pentagons = [] {
        std::array<vec3, 12> v{};
        int k = 0;
        for (float a : {-1.0f, 1.0f})
            for (float b : {-g, g}) {
                v[k++] = glm::normalize(vec3(0, a, b));
                v[k++] = glm::normalize(vec3(a, b, 0));
                v[k++] = glm::normalize(vec3(b, 0, a));
            }
        return v;
    }();
    static const std::array<vec3, 20> hexagons = [] {
        std::array<vec3, 20> v{};
        int k = 0;
        for (float a : {-1.0f, 1.0f})
            for (float b : {-1.0f, 1.0f})
                for (float c : {-1.0f, 1.0f}) v[k++] = glm::normalize(vec3(a, b, c));
        for (float a : {-ig, ig})
            for (float b : {-g, g}) {
                v[k++] = glm::normalize(vec3(0, a, b));
                v[k++] = glm::normalize(vec3(a, b, 0));
                v[k++] = glm::normalize(vec3(b, 0, a));
            }
        return v;
    }();
    // Pentagons are smaller than hexagons: their edges sit 16.5 degrees out against 20.9.
    constexpr float bias = 0.0384f;
    // The two smallest weighted angles so far. When a centre beats first, the old first has to
    // move into second before it is overwritten, or the border test below would compare with the
    // wrong neighbour.
    float first = 1e9f, second = 1e9f;
    bool pentagon = false;
    for (const vec3& c : pentagons) {
        // With the bias added here and subtracted for hexagons, the two tie where the pentagon
        // centre is 0.0768 radians, about 4.4 degrees, nearer than the hexagon centre.
        const float w = Angle(p, c) + bias;
        if (w < first) { second = first; first = w; pentagon = true; } else if (w < second) second = w;
    }
    for (const vec3& c : hexagons) {
        const float w = Angle(p, c) - bias;
        if (w < first) { second = first; first = w; pentagon = false; } else if (w < second) second = w;
    }
    // Near a border the best two centres are almost equally close, so a small difference draws the
    // seam. A larger limit makes thicker seams.
    if (second - first < 0.03f) return Hex(0x5A5A6E);
    return pentagon ? Hex(0x1D1D2B) : Hex(0xFBFBFF);
}

vec3 Basketball(const vec3& p) {
    constexpr float w = 0.022f;
    // Two seams are great circles through the front. The other pair follows |x| = 0.74 - 0.3 y^2,
    // which bows inwards away from the equator: 0.74 at y = 0, 0.665 at y = 0.5.
    const bool line = std::fabs(p.y) < w || std::fabs(p.x) < w ||
                      std::fabs(std::fabs(p.x) - 0.74f + 0.3f * p.y * p.y) < w;
    if (line) return Hex(0x2A160C);
    const float pebble = Noise::Value(p * 45.0f, 7u);
    return Hex(0xF7741E) * (0.9f + 0.16f * pebble);
}

vec3 Tennis(const vec3& p) {
    // Turned an eighth so both lobes of the seam cross the front.
    const vec3 q(0.7071f * (p.x + p.z), p.y, 0.7071f * (p.z - p.x));
    // The zero line of this saddle shape is one closed curve that rises towards q's x axis and
    // dips towards its z axis. The front centre has q.x equal to q.z and y = 0, so it lies right
    // on the seam.
    const float seam = q.y - 0.85f * (q.x * q.x - q.z * q.z);
    if (std::fabs(seam) < 0.045f) return Hex(0xFFFFFF);
    const float fuzz = Noise::Fbm(p * 30.0f, 2, 3u);
    return Hex(0xD8EE3A) * (0.88f + 0.2f * fuzz);
}

vec3 BeachBall(const vec3& p) {
    if (std::fabs(p.y) > 0.9f) return Hex(0xFFFFFF);
    static const std::array<unsigned, 4> colours = {0xFF3B3B, 0xFFD21F, 0x1E8CFF, 0x2BD96B};
    const float turn = Fract(Longitude(p) / kTau + 0.25f);  // the left side of the front starts a gore
    // Eight gores use the four colours twice, so opposite gores match. The quarter turn added
    // makes longitude -pi/2 the start of gore 0.
    return Hex(colours[Wrap(int(std::floor(turn * 8.0f)), 4)]);
}

vec3 EightBall(const vec3& p) {
    const vec2 q(p.x, p.y);
    // q drops z, so without the p.z test the badge would also appear on the back.
    if (p.z > 0.0f && glm::length(q) < 0.4f) {
        const float top = glm::length(q - vec2(0.0f, 0.095f));
        const float bottom = glm::length(q - vec2(0.0f, -0.09f));
        // Each loop of the digit is a ring. The upper one ends at 0.095 - 0.085 and the lower one
        // begins at -0.09 + 0.1, so they just touch at y = 0.01.
        const bool eight = (top < 0.085f && top > 0.042f) || (bottom < 0.1f && bottom > 0.052f);
        return eight ? Hex(0x15151C) : Hex(0xFFFDF5);
    }
    return Hex(0x15151C);
}

vec3 Earth(const vec3& p) {
    const float land = Noise::Fbm(p * 1.8f, 5, 11u);
    vec3 c;
    // Noise above 0.54 is land. Green darkens fully by 0.665, desert may replace it away from the
    // poles, and the beach comes last so that the strip up to 0.56 follows the whole coast.
    if (land > 0.54f) {
        const float dry = Noise::Fbm(p * 2.5f, 3, 12u);
        c = Mix(Hex(0x49B847), Hex(0x2E8B3A), (land - 0.54f) * 8.0f);
        if (dry > 0.6f && std::fabs(p.y) < 0.5f) c = Hex(0xE8C872);
        if (land < 0.56f) c = Hex(0xFFE08A);
    } else {
        c = Mix(Hex(0x1565D8), Hex(0x2FA3F5), Smooth(0.35f, 0.54f, land));
    }
    // Ice is laid over both land and sea, and its noisy limit gives the cap a ragged edge. Clouds
    // are blended after it, so they can cover everything, but at 85 percent at most.
    if (std::fabs(p.y) > 0.88f + 0.05f * Noise::Value(p * 6.0f, 13u)) c = Hex(0xF4FBFF);
    const float cloud = Noise::Fbm(p * 3.0f + vec3(3.0f), 4, 14u);
    return Mix(c, Hex(0xFFFFFF), Smooth(0.6f, 0.7f, cloud) * 0.85f);
}

vec3 GasGiant(const vec3& p) {
    static const std::array<unsigned, 5> colours = {0xFBE3BC, 0xE9A760, 0xC4622D, 0xF6D29A, 0xE0853F};
    const float t = p.y * 4.5f + 0.3f * Noise::Fbm(p * 3.0f, 4, 21u) + 10.0f;
    const int i = int(std::floor(t));
    // A band keeps its colour for the first 65 percent of its width, then eases into the next one.
    // At the end it has reached the next band's colour, so there is no step when i goes up.
    vec3 c = Mix(Hex(colours[Wrap(i, 5)]), Hex(colours[Wrap(i + 1, 5)]), Smooth(0.65f, 1.0f, t - float(i)));
    const float lon = Longitude(p) - 0.5f, lat = Latitude(p) + 0.3f;
    const float spot = (lon * lon) / (0.34f * 0.34f) + (lat * lat) / (0.15f * 0.15f);
    // The spot is an ellipse in longitude and latitude, far enough from the back to avoid the jump
    // in longitude. It is full red while spot is under 0.3 and fades to a 30 percent mix at the
    // rim.
    if (spot < 1.0f) c = Mix(Hex(0xF3B38A), Hex(0xD2452C), 1.3f - spot);
    return c;
}

vec3 RingedPlanet(const vec3& p) {
    const float t = p.y * 3.0f + 0.15f * Noise::Fbm(p * 2.5f, 3, 31u);
    vec3 c = Mix(Hex(0x8E7CFF), Hex(0x5FD6D1), 0.5f + 0.5f * std::sin(t * kPi));
    const vec3 axis = glm::normalize(vec3(0.3f, 1.0f, 0.2f));
    const float d = glm::dot(p, axis);
    const float a = std::fabs(d);
    // The ring is painted on the surface as a belt around the tilted axis. Two thin brown lines
    // divide each side of it, and the colour deepens from the middle outwards.
    if (a < 0.17f) {
        if ((a > 0.055f && a < 0.07f) || (a > 0.12f && a < 0.13f)) return Hex(0x9A6B3C);
        return Mix(Hex(0xFFE9A8), Hex(0xFFB74D), a / 0.17f);
    }
    // Only the side below the belt is darkened, in a strip 0.06 wide right beside it.
    if (d < -0.17f && d > -0.23f) c *= 0.72f;  // the ring's shadow
    return c;
}

vec3 Moon(const vec3& p) {
    vec3 c = Hex(0xBAC0CC) * (0.86f + 0.28f * Noise::Fbm(p * 3.0f, 4, 41u));
    if (Noise::Fbm(p * 1.4f, 3, 42u) > 0.58f) c *= 0.8f;
    for (int i = 0; i < 22; ++i) {
        // Crater places and sizes come from hashes of the crater number, so every texel sees the
        // same craters. Two of them may pick the same slot out of the 200.
        const vec3 centre = Spread(int(Noise::Hash(i, 0, 0, 43u) % 200u), 200);
        const float r = 0.07f + 0.15f * Noise::Unit(Noise::Hash(i, 1, 0, 43u));
        const float a = Angle(p, centre);
        if (a < r) {
            // A lit rim on the upper left, shade on the floor.
            const vec3 toward = p - centre;
            const float lit = glm::dot(toward, glm::normalize(vec3(-1.0f, 1.0f, 0.3f)));
            // The outer fifth of the radius is the rim and the rest is floor. The result
            // multiplies the current colour, so overlapping craters build on each other in loop
            // order.
            c = a > 0.8f * r ? c * (1.12f - 0.9f * lit / r) : c * 0.8f;
        }
    }
    // The rim factor can go above 1, and overlaps multiply it, so the colour is brought back into
    // range at the end.
    return glm::clamp(c, 0.0f, 1.0f);
}

vec3 Zebra(const vec3& p) {
    const vec3 axis = glm::normalize(vec3(0.25f, 1.0f, 0.15f));
    // Stripes cross a tilted axis and are bent by noise. No longitude is involved, so there is no
    // join to hide.
    const float g = glm::dot(p, axis) + 0.25f * Noise::Fbm(p * 2.2f, 3, 51u);
    return Fract(g * 6.0f) < 0.45f ? Hex(0x1B1B22) : Hex(0xFFFFFF);
}

vec3 Tiger(const vec3& p) {
    if (p.y < -0.7f + 0.1f * Noise::Value(p * 5.0f, 62u)) return Hex(0xFFF3DC);
    // Eleven whole repeats and noise sampled in 3D both match at the back, so the bent stripes
    // meet there.
    const float s = Fract(Longitude(p) / kTau * 11.0f + 0.9f * Noise::Fbm(p * 2.0f, 3, 61u));
    // Stripes taper towards the poles: 0.24 of a repeat wide at the equator, 0.12 at |y| = 0.5.
    const float width = 0.24f * (1.0f - std::fabs(p.y));
    if (std::fabs(s - 0.5f) < width * 0.5f) return Hex(0x1E130D);
    // On the upper half -p.y is negative and Mix clamps it to plain orange; only the lower half
    // lightens towards the belly.
    return Mix(Hex(0xFF8A1C), Hex(0xFFB04A), -p.y);
}

vec3 Leopard(const vec3& p) {
    const Noise::Cells cells = Noise::Worley(p * 4.5f, 71u);
    // Distance from the cell's point makes a rosette: tan up to 0.2, then a dark ring up to 0.33
    // that the second noise breaks into pieces. The small noise term roughens both edges.
    const float d = cells.nearest + 0.08f * Noise::Value(p * 20.0f, 72u);
    if (d < 0.2f) return Hex(0xD9781E);
    if (d < 0.33f && Noise::Value(p * 12.0f, 73u) > 0.3f) return Hex(0x2A1A0E);
    return Hex(0xF8C64A);
}

vec3 Cow(const vec3& p) {
    if (Noise::Fbm(p * 1.6f, 4, 81u) > 0.57f) return Hex(0x1F1F24);
    return Hex(0xFBFBF6);
}

vec3 Giraffe(const vec3& p) {
    // One noise value is added to all three coordinates, which bends the otherwise straight cell
    // borders.
    const Noise::Cells cells = Noise::Worley(p * 3.6f + vec3(0.3f * Noise::Fbm(p * 4.0f, 2, 92u)), 91u);
    // The nearest and second nearest points are almost equally far along a border, so this draws
    // the pale net. Inside it, the cell id gives each patch a single shade.
    if (cells.second - cells.nearest < 0.11f) return Hex(0xFFF1CC);
    return Mix(Hex(0xC2611E), Hex(0xE08A2E), Noise::Unit(cells.id));
}

vec3 Ladybug(const vec3& p) {
    // The head is a cap around the top, so its eyes are placed in x and z, as seen from above,
    // shifted towards the front.
    if (p.y > 0.78f) {
        const vec2 q(p.x, p.z);
        if (glm::length(q - vec2(-0.16f, 0.5f)) < 0.07f || glm::length(q - vec2(0.16f, 0.5f)) < 0.07f)
            return Hex(0xFFFFFF);
        return Hex(0x16161C);
    }
    if (std::fabs(p.x) < 0.03f) return Hex(0x16161C);
    static const std::array<vec2, 7> spots = {vec2(-0.42f, 0.35f), vec2(0.42f, 0.35f), vec2(-0.58f, -0.18f),
                                              vec2(0.58f, -0.18f), vec2(-0.25f, -0.62f), vec2(0.25f, -0.62f),
                                              vec2(0.0f, 0.05f)};
    // Taking |z| repeats the front's spots on the back. Spots are measured by angle, so they stay
    // round near the edge, and the one on the centre line is smaller.
    for (const vec2& s : spots)
        if (Angle(vec3(p.x, p.y, std::fabs(p.z)), Front(s.x, s.y)) < (s.x == 0.0f ? 0.13f : 0.17f))
            return Hex(0x16161C);
    return Hex(0xF2262E);
}

vec3 Smiley(const vec3& p) {
    // z is ignored, so the back gets the same face; Cat, Panda and Frog work this way too.
    const vec2 q(p.x, p.y);
    const vec3 ink = Hex(0x3A2212);
    for (float side : {-1.0f, 1.0f}) {
        // The glint lies inside the eye, so it must be tested first. Its shift is not mirrored:
        // both eyes are lit from the right.
        if (glm::length(q - vec2(side * 0.2f + 0.03f, 0.3f)) < 0.03f) return Hex(0xFFFFFF);
        if (InEllipse(q, vec2(side * 0.2f, 0.24f), vec2(0.07f, 0.12f))) return ink;
    }
    const float r = glm::length(q - vec2(0.0f, 0.1f));
    // The mouth is a disc cut off at y = -0.02 with an ink border. The tongue's disc reaches below
    // the mouth, so on the centre line it shows only from y = -0.30 to -0.22.
    if (q.y < -0.02f && r < 0.44f) {
        if (r > 0.4f) return ink;
        if (glm::length(q - vec2(0.0f, -0.36f)) < 0.14f) return Hex(0xFF6F8A);
        return Hex(0x8E1B2C);
    }
    vec3 c = Hex(0xFFD43B);
    for (float side : {-1.0f, 1.0f})
        if (glm::length(q - vec2(side * 0.45f, -0.08f)) < 0.1f) c = Mix(c, Hex(0xFF7A8A), 0.6f);
    return c;
}

vec3 Cat(const vec3& p) {
    const vec2 q(p.x, p.y);
    const vec3 ink = Hex(0x3A2212);
    for (float side : {-1.0f, 1.0f}) {
        const vec2 a(side * 0.82f, 0.3f), b(side * 0.25f, 0.82f), tip(side * 0.64f, 0.74f);
        const vec2 centre = (a + b + tip) / 3.0f;
        // The pink inner ear is the same triangle shrunk to 55 percent about its centroid. It lies
        // wholly inside the outer one, so it has to be tested first.
        if (InTriangle(q, centre + (a - centre) * 0.55f, centre + (b - centre) * 0.55f, centre + (tip - centre) * 0.55f))
            return Hex(0xFF9BB5);
        if (InTriangle(q, a, b, tip)) return Hex(0xE07020);
    }
    for (float side : {-1.0f, 1.0f}) {
        const vec2 eye(side * 0.25f, 0.16f);
        // Tested from the inside out: slit pupil, glint, iris, then the slightly larger ink
        // outline. Testing a larger shape earlier would hide the smaller ones.
        if (InEllipse(q, eye, vec2(0.028f, 0.085f))) return Hex(0x14140F);
        if (glm::length(q - eye - vec2(0.04f, 0.05f)) < 0.022f) return Hex(0xFFFFFF);
        if (InEllipse(q, eye, vec2(0.1f, 0.11f))) return Hex(0x6BD64A);
        if (InEllipse(q, eye, vec2(0.12f, 0.13f))) return ink;
    }
    if (InTriangle(q, vec2(-0.07f, -0.04f), vec2(0.07f, -0.04f), vec2(0.0f, -0.11f))) return Hex(0xFF6F91);
    for (float side : {-1.0f, 1.0f}) {
        // Both whiskers start at one point and fan out to y = -0.14 and y = -0.3.
        for (float dy : {-0.02f, -0.1f})
            if (SegmentDistance(q, vec2(side * 0.24f, -0.16f), vec2(side * 0.66f, -0.1f + dy * 2.0f)) < 0.009f)
                return ink;
        // The lower halves of two rings touch at x = 0 and form the mouth. The muzzle needs its
        // own loop afterwards: each disc reaches 0.04 past the centre line and would cover the
        // other side's ink.
        if (std::fabs(glm::length(q - vec2(side * 0.07f, -0.11f)) - 0.07f) < 0.012f && q.y < -0.11f) return ink;
    }
    for (float side : {-1.0f, 1.0f})
        if (glm::length(q - vec2(side * 0.11f, -0.17f)) < 0.15f) return Hex(0xFFF6EA);
    // Tabby marks: wedges that narrow towards the eyes.
    for (float x : {-0.13f, 0.0f, 0.13f}) {
        const float top = 0.74f, bottom = 0.46f + 0.6f * std::fabs(x);
        // The half width grows from 0 at the bottom to 0.04 at the top; on the middle mark, y =
        // 0.6 gives 0.02. The outer marks start higher, at 0.538.
        if (q.y > bottom && q.y < top && std::fabs(q.x - x) < 0.04f * (q.y - bottom) / (top - bottom)) return Hex(0xD9631A);
    }
    return Hex(0xFFA247);
}

vec3 Panda(const vec3& p) {
    const vec2 q(p.x, p.y);
    const vec3 black = Hex(0x1E1E26);
    for (float side : {-1.0f, 1.0f}) {
        if (glm::length(q - vec2(side * 0.58f, 0.7f)) < 0.22f) return black;
        const vec2 eye(side * 0.22f, 0.16f);
        if (glm::length(q - eye - vec2(0.015f, 0.02f)) < 0.018f) return Hex(0xFFFFFF);
        if (glm::length(q - eye) < 0.04f) return Hex(0x0A0A10);
        if (glm::length(q - eye) < 0.06f) return Hex(0xFFFFFF);
        // The rotation changes sign with the side, so the tops of both patches lean towards the
        // nose. The eye parts are tested earlier because the patch would cover them.
        if (InEllipse(q, vec2(side * 0.25f, 0.12f), vec2(0.12f, 0.18f), side * 0.55f)) return black;
    }
    if (InEllipse(q, vec2(0.0f, -0.1f), vec2(0.075f, 0.05f))) return black;
    for (float side : {-1.0f, 1.0f}) {
        if (std::fabs(glm::length(q - vec2(side * 0.06f, -0.17f)) - 0.06f) < 0.012f && q.y < -0.17f) return black;
        if (glm::length(q - vec2(side * 0.42f, -0.12f)) < 0.08f) return Hex(0xFFC4D4);
    }
    return Hex(0xFBFBFB);
}

vec3 Frog(const vec3& p) {
    const vec2 q(p.x, p.y);
    for (float side : {-1.0f, 1.0f}) {
        const vec2 eye(side * 0.3f, 0.46f);
        const float r = glm::length(q - eye);
        if (glm::length(q - eye - vec2(-side * 0.03f, 0.03f)) < 0.025f) return Hex(0xFFFFFF);
        // Pupil and glint are shifted towards the nose on both sides, and the larger eyeball and
        // its green rim are tested after them.
        if (glm::length(q - eye - vec2(-side * 0.04f, -0.01f)) < 0.08f) return Hex(0x121212);
        if (r < 0.17f) return Hex(0xFFFFFF);
        if (r < 0.22f) return Hex(0x2E9E3A);
        if (glm::length(q - vec2(side * 0.06f, 0.12f)) < 0.02f) return Hex(0x1E6B28);
        if (glm::length(q - vec2(side * 0.5f, -0.08f)) < 0.1f) return Hex(0xFF8FA8);
    }
    const float mouth = glm::length(q - vec2(0.0f, 0.42f));
    // The mouth is the bottom of a circle centred above it: lowest at 0.42 - 0.62 = -0.2, and cut
    // at y = 0.02, where it is about 0.47 out to each side.
    if (std::fabs(mouth - 0.62f) < 0.018f && q.y < 0.02f) return Hex(0x1E6B28);
    if (q.y < -0.38f + 0.05f * std::cos(q.x * 3.0f)) return Hex(0xC6F07E);
    return Hex(0x5AD34E);
}

vec3 CandySwirl(const vec3& p) {
    static const std::array<unsigned, 6> colours = {0xFF4FA3, 0xFFFFFF, 0x5FE3C0, 0xFFFFFF, 0xFFD23F, 0xFFFFFF};
    // One full turn spans six units, the length of the colour table, so the jump in atan2 lands on
    // the same colour. Changing the table's size means changing this factor.
    const float around = std::atan2(p.y, p.x) / kTau * 6.0f;
    // The angle from the front centre twists the wedges into spirals: every 0.45 radians outwards
    // moves the pattern on by one colour.
    const float out = std::acos(std::clamp(p.z, -1.0f, 1.0f)) * 2.2f;
    return Hex(colours[Wrap(int(std::floor(around + out)), 6)]);
}

vec3 Watermelon(const vec3& p) {
    if (p.y > 0.96f) return Hex(0x9C7A2E);
    // Nine whole repeats close the stripes at the back. The sine makes them wavy along their
    // length and the noise roughens their edges.
    const float s = Fract(Longitude(p) / kTau * 9.0f + 0.07f * std::sin(p.y * 16.0f) +
                          0.25f * (Noise::Fbm(p * 4.0f, 3, 101u) - 0.5f));
    return s < 0.45f ? Hex(0x1F7A32) : Hex(0x8EDB6E);
}

vec3 Donut(const vec3& p) {
    // Taking |z| gives front and back the same face, with out running from 0 at the centre to pi/2
    // at the side.
    const float out = std::acos(std::clamp(std::fabs(p.z), -1.0f, 1.0f));
    const float around = std::atan2(p.y, p.x);
    if (out < 0.24f) return Hex(0x6B3E1C);
    // The icing's edge waves between 0.9 and 1.1. Both wave counts are whole numbers, so the edge
    // closes where atan2 jumps.
    const float edge = 1.0f + 0.07f * std::sin(around * 9.0f) + 0.03f * std::sin(around * 23.0f);
    if (out > 0.32f && out < edge) {
        const vec3 g = p * 9.0f;
        const Noise::Cells cells = Noise::Worley(g, 111u);
        if (Noise::Unit(cells.id) < 0.7f) {
            // The direction is hashed from the cell id alone, so all texels of a cell agree on one
            // sprinkle.
            const vec3 dir = glm::normalize(vec3(Noise::Unit(Noise::Hash(int(cells.id), 1, 0, 112u)) - 0.5f,
                                                 Noise::Unit(Noise::Hash(int(cells.id), 2, 0, 112u)) - 0.5f,
                                                 Noise::Unit(Noise::Hash(int(cells.id), 3, 0, 112u)) - 0.5f));
            // A sprinkle is a rounded rod, 0.22 to each side of the cell's point. Everything is
            // measured in the scaled space of g, where the cells were found.
            if (SegmentDistance3(g, cells.point - dir * 0.22f, cells.point + dir * 0.22f) < 0.085f) {
                static const std::array<unsigned, 5> sprinkles = {0xFFFFFF, 0x3FC5FF, 0xFFE14D, 0x7DE36B, 0x9B6BFF};
                return Hex(sprinkles[Noise::Hash(int(cells.id), 4, 0, 113u) % 5u]);
            }
        }
        return Hex(0xFF79B8);
    }
    return Mix(Hex(0xF0C07C), Hex(0xC98B4A), (out - 1.0f) * 1.5f);
}

vec3 Lava(const vec3& p) {
    const Noise::Cells cells = Noise::Worley(p * 3.2f, 121u);
    const float crack = cells.second - cells.nearest + 0.12f * (Noise::Fbm(p * 6.0f, 3, 122u) - 0.5f);
    // Small values lie along cell borders. The colour runs from yellow to orange at 0.07, and the
    // next ramp starts from that same orange and cools to brown, so the glow has no step.
    if (crack < 0.07f) return Mix(Hex(0xFFF176), Hex(0xFF5A00), crack / 0.07f);
    if (crack < 0.1f) return Mix(Hex(0xFF5A00), Hex(0x7A1E08), (crack - 0.07f) / 0.03f);
    vec3 rock = Mix(Hex(0x1E1210), Hex(0x3E231A), Noise::Fbm(p * 5.0f, 4, 123u));
    const float glow = Smooth(0.62f, 0.75f, Noise::Fbm(p * 2.0f, 3, 124u));
    return Mix(rock, Hex(0xD83A0A), glow * 0.7f);
}

vec3 Galaxy(const vec3& p) {
    const float n1 = Noise::Fbm(p * 2.2f, 5, 131u);
    const float n2 = Noise::Fbm(p * 3.5f + vec3(7.0f), 4, 132u);
    vec3 c = Mix(Hex(0x0B0A36), Hex(0x5B2AA8), Smooth(0.35f, 0.65f, n1));
    c = Mix(c, Hex(0xE64BF0), Smooth(0.58f, 0.72f, n2) * 0.8f);
    // This layer uses the first noise upside down, so blue fills its low areas: it begins below n1
    // = 0.5 and is strongest from 0.35 down.
    c = Mix(c, Hex(0x39C6FF), Smooth(0.6f, 0.75f, 1.0f - n1 + 0.1f) * 0.7f);
    const Noise::Cells stars = Noise::Worley(p * 12.0f, 133u);
    // Squaring the cell's value favours small stars: 0.5 adds only 0.03 to the base size of 0.07.
    const float size = 0.07f + 0.12f * Noise::Unit(stars.id) * Noise::Unit(stars.id);
    if (stars.nearest < size) return Mix(Hex(0xFFFFFF), c, stars.nearest / size * 0.6f);
    return c;
}

vec3 Gold(const vec3& p) {
    // Sampling y nine times as densely as x and z stretches the noise into fine horizontal
    // streaks.
    const float brushed = Noise::Fbm(vec3(p.x * 2.0f, p.y * 18.0f, p.z * 2.0f), 3, 141u);
    vec3 c = Mix(Hex(0xB87D10), Hex(0xFFE066), Smooth(0.3f, 0.7f, brushed));
    if (p.z > 0.0f) {
        const vec2 q(p.x / 0.36f, p.y / 0.36f - 0.05f);
        // Scaling q by 1.2 tests a star 83 percent the size, so the strip between the two becomes
        // the dark outline.
        if (InStar(q)) return InStar(q * 1.2f) ? Hex(0xFFF3A6) : Hex(0xA8700E);
    }
    return c;
}

vec3 Rainbow(const vec3& p) {
    static const std::array<unsigned, 7> colours = {0xFF3B3B, 0xFF8E1F, 0xFFD92E, 0x42D64F, 0x2FA8FF, 0x5B5BF0, 0xB04FE8};
    // Two turns of seven colours make fourteen whole bands around the ball, so they join at the
    // back; the y term slants them.
    const float h = Longitude(p) / kTau * 2.0f + p.y * 1.2f;
    return Hex(colours[Wrap(int(std::floor(h * 7.0f)), 7)]);
}

}  // namespace

// The direction must have unit length, since the patterns compare its parts with fixed limits.
glm::vec3 SkinPainter::Paint(SkinCatalogue::Pattern pattern, const glm::vec3& p) {
    switch (pattern) {
        case Pattern::Classic: return Classic(p);
        case Pattern::SherbetStripes: return SherbetStripes(p);
        case Pattern::SailorStripes: return SailorStripes(p);
        case Pattern::CandyCane: return CandyCane(p);
        case Pattern::PolkaDots: return PolkaDots(p);
        case Pattern::Checkers: return Checkers(p);
        case Pattern::Football: return Football(p);
        case Pattern::Basketball: return Basketball(p);
        case Pattern::Tennis: return Tennis(p);
        case Pattern::BeachBall: return BeachBall(p);
        case Pattern::EightBall: return EightBall(p);
        case Pattern::Earth: return Earth(p);
        case Pattern::GasGiant: return GasGiant(p);
        case Pattern::RingedPlanet: return RingedPlanet(p);
        case Pattern::Moon: return Moon(p);
        case Pattern::Zebra: return Zebra(p);
        case Pattern::Tiger: return Tiger(p);
        case Pattern::Leopard: return Leopard(p);
        case Pattern::Cow: return Cow(p);
        case Pattern::Giraffe: return Giraffe(p);
        case Pattern::Ladybug: return Ladybug(p);
        case Pattern::Smiley: return Smiley(p);
        case Pattern::Cat: return Cat(p);
        case Pattern::Panda: return Panda(p);
        case Pattern::Frog: return Frog(p);
        case Pattern::CandySwirl: return CandySwirl(p);
        case Pattern::Watermelon: return Watermelon(p);
        case Pattern::Donut: return Donut(p);
        case Pattern::Lava: return Lava(p);
        case Pattern::Galaxy: return Galaxy(p);
        case Pattern::Gold: return Gold(p);
        case Pattern::Rainbow: return Rainbow(p);
    }
    // Reached only by a value outside the enum; the glaring magenta makes it easy to spot.
    return {1.0f, 0.0f, 1.0f};
}
