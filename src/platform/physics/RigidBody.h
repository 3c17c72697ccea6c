#pragma once
// A dynamic body: mass, drag, velocity, forces. Its colliders are the
// collider components on the same object.
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "platform/core/TypeInfo.h"
#include "platform/physics/PhysicsHandle.h"

#include "platform/physics/BodySettings.h"

class RigidBody final : public Component {
public:
    static void Describe(TypeInfo<RigidBody>& t);

    float Mass() const { return mass_; }
    void Mass(float m);
    float Drag() const { return drag_; }
    glm::vec3 Velocity() const;
    void Velocity(const glm::vec3& v);
    bool UseGravity() const { return useGravity_; }
    void UseGravity(bool on);
    bool FreezeRotation() const { return freezeRotation_; }
    void FreezeRotation(bool on);
    // Force: mass-dependent, acts over the step. Acceleration: the same
    // change of velocity whatever the mass.
    void AddForce(const glm::vec3& f, ForceMode mode = ForceMode::Force);

    BodySettings Settings() const;

private:
    void OnEnable() override;
    void OnDisable() override;
    float mass_ = 1;
    float drag_ = 0;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool freezeRotation_ = false;
    bool kinematic_ = false;
    friend class PhysicsSystem;
    ::BodyId body_;
    // The pose last written back from the simulation: a different transform
    // pose means game code moved the body, which then teleports.
    glm::vec3 syncedPosition_{0};
    glm::quat syncedRotation_{1, 0, 0, 0};
};
