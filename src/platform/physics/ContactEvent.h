#pragma once
// What a physics step reports about one pair of colliders. An enter is sent on
// the first step a pair touches, an exit on the first step it no longer does;
// a pair that keeps touching reports nothing. A pair is a trigger pair when
// either collider is a trigger.
#include <cstdint>
#include <vector>

#include "platform/physics/ContactPoint.h"
#include "platform/physics/PhysicsHandle.h"

enum class ContactEventType { TriggerEnter, TriggerExit, CollisionEnter, CollisionExit };

struct ContactEvent {
    ContactEventType type = ContactEventType::CollisionEnter;
    ColliderId colliderA;
    ColliderId colliderB;
    uint64_t userIdA = 0;
    uint64_t userIdB = 0;
    BodyId bodyA;  // invalid for a standalone collider
    BodyId bodyB;
    // Seen from A: normals point from B towards A. Empty for exits.
    std::vector<ContactPoint> contacts;

    bool IsTrigger() const {
        return type == ContactEventType::TriggerEnter || type == ContactEventType::TriggerExit;
    }
    bool IsEnter() const {
        return type == ContactEventType::TriggerEnter || type == ContactEventType::CollisionEnter;
    }
    // The same points seen from B (normals from A towards B).
    std::vector<ContactPoint> ContactsForB() const {
        std::vector<ContactPoint> out = contacts;
        for (ContactPoint& c : out) c.normal = -c.normal;
        return out;
    }
};
