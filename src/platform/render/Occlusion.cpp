#include "platform/render/Occlusion.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/render/MeshData.h"

bool HiddenBehind(const glm::vec3& eye, const BoundingSphere& occluder, const BoundingSphere& object) {
    const float R = occluder.radius, r = object.radius;
    if (!(R > 0.0f) || !(r >= 0.0f)) return false;
    const glm::vec3 toBall = occluder.centre - eye, toObject = object.centre - eye;
    const float d2 = glm::dot(toBall, toBall), o2 = glm::dot(toObject, toObject);
    if (d2 <= R * R || o2 <= r * r) return false;
    // Nearest point of the object no nearer than the ball's tangent points.
    const float tangent = std::sqrt(d2 - R * R), o = std::sqrt(o2);
    if (o - r < tangent) return false;
    // The object's angular radius plus its angle off the ball's centre within
    // the cone's half-angle. atan2 keeps small angles exact, where acos of a
    // dot product near 1 would not.
    const float halfAngle = std::atan2(R, tangent);
    const float spread = std::atan2(r, std::sqrt(o2 - r * r));
    const float off = std::atan2(glm::length(glm::cross(toBall, toObject)), glm::dot(toBall, toObject));
    return off + spread <= halfAngle;
}

namespace {
float DistanceToSegment(const glm::vec3& a, const glm::vec3& b) {
    const glm::vec3 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    const float t = len2 > 0.0f ? std::clamp(-glm::dot(a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    return glm::length(a + ab * t);
}

// Distance from the origin to the triangle abc.
float DistanceToTriangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c) {
    const glm::vec3 n = glm::cross(b - a, c - a);
    const float n2 = glm::dot(n, n);
    if (n2 > 0.0f) {
        const float along = glm::dot(a, n) / n2;
        const glm::vec3 p = n * along;  // the origin's foot on the triangle's plane
        if (glm::dot(glm::cross(b - a, p - a), n) >= 0.0f && glm::dot(glm::cross(c - b, p - b), n) >= 0.0f &&
            glm::dot(glm::cross(a - c, p - c), n) >= 0.0f)
            return glm::length(p);
    }
    return std::min({DistanceToSegment(a, b), DistanceToSegment(b, c), DistanceToSegment(c, a)});
}
}  // namespace

float ClearRadius(const MeshData& mesh) {
    if (mesh.indices.size() < 3) return 0.0f;
    float nearest = std::numeric_limits<float>::max();
    const size_t n = mesh.positions.size();
    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        const uint32_t ia = mesh.indices[i], ib = mesh.indices[i + 1], ic = mesh.indices[i + 2];
        if (ia >= n || ib >= n || ic >= n) return 0.0f;
        nearest = std::min(nearest, DistanceToTriangle(mesh.positions[ia], mesh.positions[ib], mesh.positions[ic]));
    }
    return nearest;
}

BoundingSphere SphereAround(const glm::vec3& boxMin, const glm::vec3& boxMax, const glm::mat4& model) {
    const glm::vec3 h = (boxMax - boxMin) * 0.5f;
    const glm::mat3 a(model);
    // The moved box is a parallelepiped; its farthest point from its centre
    // is a corner, and opposite corners are as far, so four corners do.
    float r2 = 0.0f;
    for (const glm::vec3 corner : {glm::vec3(h.x, h.y, h.z), glm::vec3(-h.x, h.y, h.z), glm::vec3(h.x, -h.y, h.z),
                                   glm::vec3(h.x, h.y, -h.z)}) {
        const glm::vec3 moved = a * corner;
        r2 = std::max(r2, glm::dot(moved, moved));
    }
    return {glm::vec3(model * glm::vec4((boxMin + boxMax) * 0.5f, 1.0f)), std::sqrt(r2)};
}

float LeastStretch(const glm::mat4& model) {
    // The squared singular values are the eigenvalues of AᵀA; Gershgorin's
    // discs bound the least of them from below (exactly, for orthogonal columns).
    const glm::mat3 a(model);
    float least = std::numeric_limits<float>::max();
    for (int i = 0; i < 3; ++i) {
        float bound = glm::dot(a[i], a[i]);
        for (int j = 0; j < 3; ++j)
            if (j != i) bound -= std::abs(glm::dot(a[i], a[j]));
        least = std::min(least, bound);
    }
    return least > 0.0f ? std::sqrt(least) : 0.0f;
}
