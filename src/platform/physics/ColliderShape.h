#pragma once
// The geometry of one collider, in the collider's own units (before the
// transform's scale is applied).
#include <glm/vec3.hpp>

enum class ShapeType { Sphere, Box, Capsule };
enum class CapsuleAxis { X, Y, Z };

struct ColliderShape {
    ShapeType type = ShapeType::Sphere;
    float radius = 0.5f;                     // sphere, capsule
    glm::vec3 halfExtents{0.5f, 0.5f, 0.5f}; // box
    // Capsule: end to end, caps included (what the level data gives). A height
    // below twice the radius gives a sphere.
    float height = 2.0f;
    CapsuleAxis axis = CapsuleAxis::Y;

    static ColliderShape Sphere(float r) {
        ColliderShape s;
        s.type = ShapeType::Sphere;
        s.radius = r;
        return s;
    }
    static ColliderShape Box(glm::vec3 half) {
        ColliderShape s;
        s.type = ShapeType::Box;
        s.halfExtents = half;
        return s;
    }
    static ColliderShape Capsule(float r, float h, CapsuleAxis a = CapsuleAxis::Y) {
        ColliderShape s;
        s.type = ShapeType::Capsule;
        s.radius = r;
        s.height = h;
        s.axis = a;
        return s;
    }
};
