#pragma once
// Where things sit on a planet. A spot is (p, l): p degrees ahead along the
// ball's starting path and l degrees to its side (+l towards world +X). The
// planet turns about world X so the top moves towards +Z: "ahead" is -Z, and
// the spot's direction in the planet's own frame is Rx(-p) * (sin l, cos l, 0).
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

struct Spot {
    double p = 0;  // degrees ahead, [0, 360)
    double l = 0;  // degrees to the side, [-90, 90]
};

class SurfaceFrame {
public:
    explicit SurfaceFrame(double radius) : radius_(radius) {}
    double Radius() const { return radius_; }

    static glm::dvec3 Direction(const Spot& s);
    static Spot FromDirection(const glm::dvec3& d);
    // Angle in degrees between two spots, seen from the planet's centre.
    static double AngleBetween(const Spot& a, const Spot& b);
    // Surface distance between two spots, in world units.
    double Arc(const Spot& a, const Spot& b) const;
    // Degrees of arc that a surface distance covers.
    double Degrees(double units) const;

    // Local position of an object whose origin is `height` above the surface.
    glm::dvec3 Position(const Spot& s, double height) const;
    // Its rotation: up along the surface normal, turned by yaw about that up.
    static glm::dquat Rotation(const Spot& s, double yawDegrees);
    // Euler degrees (x, y, z) as the content format reads them (Ry * Rx * Rz).
    static glm::dvec3 EulerOf(const glm::dquat& q);
    static glm::dquat FromEuler(const glm::dvec3& degrees);

private:
    double radius_;
};
