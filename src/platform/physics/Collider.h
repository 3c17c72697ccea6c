/*
 * Holds the collider settings and turns them into a ColliderShape for the physics world.
 * PhysicsSystem calls MakeShape when the component is enabled and keeps the world's handle in id_
 * until it is disabled. Shape and centre are read at that moment, while a change through
 * Enabled(bool) is passed on at once.
 */
#pragma once
// Colliders: on an object with a RigidBody they shape the body; without one
// they follow their transform (the turning planet and what stands on it).
#include <cstdint>
#include <glm/vec3.hpp>
#include <vector>

#include "platform/core/TypeInfo.h"
#include "platform/physics/ColliderShape.h"
#include "platform/physics/ContactPoint.h"
#include "platform/physics/PhysicsHandle.h"

class Collider : public Component {
public:
    bool Enabled() const { return enabled_; }
    void Enabled(bool on);
    bool IsTrigger() const { return isTrigger_; }
    const glm::vec3& Center() const { return center_; }

    enum class Shape { Sphere, Box, Capsule };
    virtual Shape GetShape() const = 0;
    virtual ColliderShape MakeShape() const = 0;

protected:
    // Taking the derived T lets the shared fields be registered from inside Collider; a derived
    // class may not itself form &Collider::center_, as the member is protected.
    template <class T>
    static void DescribeCommon(TypeInfo<T>& t) {
        t.Order(-100);
        t.Field("center", &Collider::center_);
        t.Field("isTrigger", &Collider::isTrigger_);
        t.Field("enabled", &Collider::enabled_);
    }
    void OnEnable() override;
    void OnDisable() override;
    glm::vec3 center_{0};
    bool isTrigger_ = false;
    bool enabled_ = true;
    friend class PhysicsSystem;
    ::ColliderId id_;
    bool placed_ = false;  // its first pose teleports
    // While set, PhysicsSystem::Step sends no pose for this collider; removing the body clears it.
    bool attached_ = false;  // rides on the body of its object
};

class SphereCollider final : public Collider {
public:
    static void Describe(TypeInfo<SphereCollider>& t);
    Shape GetShape() const override { return Shape::Sphere; }
    ColliderShape MakeShape() const override;
    float Radius() const { return radius_; }

private:
    float radius_ = 0.5f;
};

class BoxCollider final : public Collider {
public:
    static void Describe(TypeInfo<BoxCollider>& t);
    Shape GetShape() const override { return Shape::Box; }
    ColliderShape MakeShape() const override;
    const glm::vec3& Size() const { return size_; }

private:
    glm::vec3 size_{1};
};

class CapsuleCollider final : public Collider {
public:
    static void Describe(TypeInfo<CapsuleCollider>& t);
    Shape GetShape() const override { return Shape::Capsule; }
    ColliderShape MakeShape() const override;
    float Radius() const { return radius_; }
    float Height() const { return height_; }
    int Direction() const { return direction_; }  // 0 X, 1 Y, 2 Z

private:
    float radius_ = 0.5f;
    // Caps included: with the defaults the straight part is 2 - 2 * 0.5 = 1 long.
    float height_ = 2;
    int direction_ = 1;
};

// Built for one OnCollisionEnter call and gone after it; the contact normals point towards the
// receiver.
struct Collision {
    SceneObject* other = nullptr;
    Collider* collider = nullptr;  // the other object's collider
    std::vector<ContactPoint> contacts;
};
