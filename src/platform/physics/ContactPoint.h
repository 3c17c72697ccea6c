#pragma once
#include <glm/vec3.hpp>

// One point where two colliders touch. Seen from one side of the pair: the
// normal points from the other collider towards this one, so pushing this one
// along it separates them.
struct ContactPoint {
    glm::vec3 point{0.0f};  // world space, midway between the two surfaces
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    float separation = 0.0f; // negative while they overlap
};
