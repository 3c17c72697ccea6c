#include "Sdf.h"

#include <algorithm>
#include <cmath>

namespace sdf {

float Circle(Vec2 p, Vec2 centre, float radius) { return Length(p - centre) - radius; }

float RoundBox(Vec2 p, Vec2 centre, Vec2 halfSize, float corner) {
    corner = std::min(corner, std::min(halfSize.x, halfSize.y));
    const Vec2 q = Abs(p - centre) - halfSize + Vec2{corner, corner};
    return Length(Max(q, 0.f)) + std::min(std::max(q.x, q.y), 0.f) - corner;
}

float Capsule(Vec2 p, Vec2 a, Vec2 b, float radius) {
    const Vec2 pa = p - a, ba = b - a;
    const float len2 = Dot(ba, ba);
    const float h = len2 > 0.f ? std::clamp(Dot(pa, ba) / len2, 0.f, 1.f) : 0.f;
    return Length(pa - ba * h) - radius;
}

float Polygon(Vec2 p, const std::vector<Vec2>& v) {
    if (v.size() < 3) return 1e6f;
    float d = Dot(p - v[0], p - v[0]);
    bool inside = false;
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
        const Vec2 e = v[j] - v[i], w = p - v[i];
        const float len2 = Dot(e, e);
        const float h = len2 > 0.f ? std::clamp(Dot(w, e) / len2, 0.f, 1.f) : 0.f;
        const Vec2 b = w - e * h;
        d = std::min(d, Dot(b, b));
        // Crossing test along +x decides inside/outside for any winding.
        const bool c1 = p.y >= v[i].y, c2 = p.y < v[j].y;
        if (c1 == c2) {
            const float xCross = v[i].x + (p.y - v[i].y) * (v[j].x - v[i].x) / (v[j].y - v[i].y);
            if (p.x < xCross) inside = !inside;
        }
    }
    const float dist = std::sqrt(d);
    return inside ? -dist : dist;
}

float Star(Vec2 p, Vec2 centre, float radius, float inner) {
    // Fold the plane into one tenth of the star, then measure to one edge.
    // Worked in y-up space so the point faces the top of the image.
    Vec2 q = p - centre;
    q.y = -q.y;
    const Vec2 k1{0.809016994f, -0.587785252f};
    const Vec2 k2{-k1.x, k1.y};
    q.x = std::fabs(q.x);
    q = q - k1 * (2.f * std::max(Dot(k1, q), 0.f));
    q = q - k2 * (2.f * std::max(Dot(k2, q), 0.f));
    q.x = std::fabs(q.x);
    q.y -= radius;
    // The valley vertex sits at angle 54 degrees below the point's axis.
    const Vec2 valley = Vec2{-k1.y, k1.x} * (inner * radius);
    const Vec2 edge = valley - Vec2{0.f, radius};
    const float h = std::clamp(Dot(q, edge) / Dot(edge, edge), 0.f, 1.f);
    const float dist = Length(q - edge * h);
    const float side = q.y * edge.x - q.x * edge.y;
    return side > 0.f ? dist : -dist;
}

float Arc(Vec2 p, Vec2 centre, float radius, float a0, float a1, float halfWidth) {
    const Vec2 q = p - centre;
    float ang = std::atan2(q.y, q.x);
    // Bring the angle into [a0, a0 + 2pi) so the range test is one comparison.
    const float twoPi = 6.28318531f;
    while (ang < a0) ang += twoPi;
    while (ang >= a0 + twoPi) ang -= twoPi;
    if (ang <= a1) return std::fabs(Length(q) - radius) - halfWidth;
    const Vec2 e0{std::cos(a0) * radius, std::sin(a0) * radius};
    const Vec2 e1{std::cos(a1) * radius, std::sin(a1) * radius};
    return std::min(Length(q - e0), Length(q - e1)) - halfWidth;
}

float Ellipse(Vec2 p, Vec2 centre, Vec2 radii) {
    const Vec2 q = (p - centre) / radii;
    const float k0 = Length(q);
    if (k0 <= 0.f) return -std::min(radii.x, radii.y);
    // First-order correction by the gradient length keeps edges evenly soft.
    const float k1 = Length(q / radii);
    return k0 * (k0 - 1.f) / k1;
}

float Union(float a, float b) { return std::min(a, b); }

float SmoothUnion(float a, float b, float k) {
    if (k <= 0.f) return std::min(a, b);
    const float h = std::clamp(0.5f + 0.5f * (b - a) / k, 0.f, 1.f);
    return b + (a - b) * h - k * h * (1.f - h);
}

float Subtract(float from, float cut) { return std::max(from, -cut); }
float Intersect(float a, float b) { return std::max(a, b); }

}  // namespace sdf
