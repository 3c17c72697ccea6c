/*
 * A plain value describing one ray hit; its numeric fields start at zero.
 */
#pragma once
#include <cstdint>
#include <glm/vec3.hpp>

#include "platform/physics/PhysicsHandle.h"

struct RaycastHit {
    ColliderId collider;
    BodyId body;
    uint64_t userId = 0;
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    float distance = 0.0f;
};
