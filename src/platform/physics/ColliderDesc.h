#pragma once
// Everything needed to create a collider. A collider with a body rides on it
// (localPosition/localRotation are relative to the body); one without a body
// stands alone at position/rotation and follows whatever pose the caller sets.
#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "platform/physics/ColliderShape.h"
#include "platform/physics/PhysicsHandle.h"

struct ColliderDesc {
    ColliderShape shape;
    glm::vec3 center{0.0f};        // offset in the collider's local (scaled) space
    glm::vec3 scale{1.0f};         // the transform's scale; sign ignored for sizes
    bool isTrigger = false;
    bool enabled = true;
    uint64_t userId = 0;           // handed back in events and ray hits
    // Surface: Bullet multiplies the two sides' values when they touch.
    float friction = 0.6f;
    float restitution = 0.0f;

    BodyId body;                   // invalid: standalone
    glm::vec3 localPosition{0.0f}; // with a body
    glm::quat localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 position{0.0f};      // standalone
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};
