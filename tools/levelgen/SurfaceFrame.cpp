/*
 * Converts between spots, directions from the planet's centre and rotations. Direction is the base
 * that AngleBetween, Arc and Position build on, and FromDirection inverts it. Rotation applies the
 * same two turns, so an object's up matches its spot's direction.
 */
#include "SurfaceFrame.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double kPi = 3.14159265358979323846;
double Rad(double d) { return d * kPi / 180.0; }
double Deg(double r) { return r * 180.0 / kPi; }
glm::dquat Axis(double deg, const glm::dvec3& axis) { return glm::angleAxis(Rad(deg), axis); }
}  // namespace

glm::dvec3 SurfaceFrame::Direction(const Spot& s) {
    const glm::dvec3 side(std::sin(Rad(s.l)), std::cos(Rad(s.l)), 0.0);
    return Axis(-s.p, {1, 0, 0}) * side;
}

Spot SurfaceFrame::FromDirection(const glm::dvec3& d) {
    // A zero vector can't be normalized, so it maps to the top of the planet, spot (0, 0).
    const glm::dvec3 n = glm::length(d) > 0 ? glm::normalize(d) : glm::dvec3(0, 1, 0);
    Spot s;
    s.l = Deg(std::asin(std::clamp(n.x, -1.0, 1.0)));
    s.p = Deg(std::atan2(-n.z, n.y));
    // atan2 gives negative angles past 180, so p = 350 arrives as -10 and is lifted back.
    if (s.p < 0) s.p += 360.0;
    return s;
}

double SurfaceFrame::AngleBetween(const Spot& a, const Spot& b) {
    const double c = glm::dot(Direction(a), Direction(b));
    // Rounding can push the dot product of equal directions just past 1, where acos gives NaN.
    return Deg(std::acos(std::clamp(c, -1.0, 1.0)));
}

double SurfaceFrame::Arc(const Spot& a, const Spot& b) const { return Rad(AngleBetween(a, b)) * radius_; }

double SurfaceFrame::Degrees(double units) const { return Deg(units / radius_); }

glm::dvec3 SurfaceFrame::Position(const Spot& s, double height) const { return Direction(s) * (radius_ + height); }

glm::dquat SurfaceFrame::Rotation(const Spot& s, double yawDegrees) {
    // Rz(-l) tips the up axis sideways, Rx(-p) carries it ahead.
    return Axis(-s.p, {1, 0, 0}) * Axis(-s.l, {0, 0, 1}) * Axis(yawDegrees, {0, 1, 0});
}

glm::dquat SurfaceFrame::FromEuler(const glm::dvec3& e) {
    return Axis(e.y, {0, 1, 0}) * Axis(e.x, {1, 0, 0}) * Axis(e.z, {0, 0, 1});
}

glm::dvec3 SurfaceFrame::EulerOf(const glm::dquat& q) {
    // R = Ry(y) Rx(x) Rz(z): row 1 of column 2 is -sin x.
    const glm::dmat3 m = glm::mat3_cast(glm::normalize(q));
    const double sx = std::clamp(-m[2][1], -1.0, 1.0);
    const double x = std::asin(sx);
    double y, z;
    if (std::abs(sx) < 0.9999999) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Looking straight up or down: fold the roll into the yaw.
        y = std::atan2(-m[0][2], m[0][0]);
        // Yaw and roll now share an axis: x = 90, y = 30, z = 10 returns as y = 20, z = 0, the
        // same rotation.
        z = 0;
    }
    return {Deg(x), Deg(y), Deg(z)};
}
