#pragma once
// One Bullet world per scene, driven with plain handles and glm types; it
// knows nothing about scene objects.
//
// - Standalone colliders (no body) are kinematic: the caller sets their pose
//   before each step and the world gives them the velocity implied by the
//   change, so a ball resting on the turning planet is carried by it.
// - Bodies carry any number of colliders. Solid ones form the body's shape;
//   trigger ones ride along as separate objects.
// - Step() runs exactly one step, then Events() lists the pairs that started
//   or stopped touching in it (see ContactEvent for the normal convention).
//   Pairs where neither side has a body never touch.
// - A removed or disabled collider drops out of every pair silently: no exit,
//   nothing stale later.
// Everything is deterministic for the same sequence of calls. Bad input
// (unknown handles, non-finite numbers, bad sizes) is logged and ignored.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "platform/physics/BodySettings.h"
#include "platform/physics/ColliderDesc.h"
#include "platform/physics/ContactEvent.h"
#include "platform/physics/RaycastHit.h"

class btCollisionConfiguration;
class btCollisionDispatcher;
class btBroadphaseInterface;
class btConstraintSolver;
class btDiscreteDynamicsWorld;
class btCollisionShape;
class btCompoundShape;
class btCollisionObject;
class btRigidBody;
class btDefaultMotionState;
class PairFilter;

class PhysicsWorld {
public:
    // Two colliders count as touching within this distance (as a contact offset).
    static constexpr float kContactOffset = 0.01f;

    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // Gravity of the world, (0, -9.81, 0) unless set; only bodies with
    // useGravity feel it.
    void SetGravity(glm::vec3 g);
    glm::vec3 Gravity() const { return gravity_; }

    // ---- bodies
    BodyId CreateBody(const BodySettings& settings, glm::vec3 position,
                      glm::quat rotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    // Its colliders stay, now standalone at the pose they had.
    void RemoveBody(BodyId id);
    bool HasBody(BodyId id) const;
    bool SetBodySettings(BodyId id, const BodySettings& settings);
    std::optional<BodySettings> GetBodySettings(BodyId id) const;
    // Dynamic bodies are teleported (velocity kept). Kinematic bodies move
    // there over the next step, with the implied velocity, unless teleport.
    bool SetBodyPose(BodyId id, glm::vec3 position, glm::quat rotation, bool teleport = false);
    glm::vec3 BodyPosition(BodyId id) const;
    glm::quat BodyRotation(BodyId id) const;
    bool SetBodyVelocity(BodyId id, glm::vec3 velocity);
    glm::vec3 BodyVelocity(BodyId id) const;
    bool SetBodyAngularVelocity(BodyId id, glm::vec3 radiansPerSecond);
    glm::vec3 BodyAngularVelocity(BodyId id) const;
    // Summed up and applied during the next Step(); ignored by kinematic bodies.
    bool AddForce(BodyId id, glm::vec3 value, ForceMode mode = ForceMode::Force);

    // ---- colliders
    ColliderId CreateCollider(const ColliderDesc& desc);
    void RemoveCollider(ColliderId id);
    bool HasCollider(ColliderId id) const;
    // Standalone only: the pose of the collider's transform (the centre offset
    // is applied on top). Teleport: no implied velocity for this move.
    bool SetColliderPose(ColliderId id, glm::vec3 position, glm::quat rotation, glm::vec3 scale,
                         bool teleport = false);
    // Attached only: the pose relative to the body, and the scale.
    bool SetColliderLocalPose(ColliderId id, glm::vec3 localPosition, glm::quat localRotation,
                              glm::vec3 scale);
    // Attach to a body (pose relative to it) or, with an invalid body, make it
    // standalone at its current world pose.
    bool SetColliderBody(ColliderId id, BodyId body, glm::vec3 localPosition = glm::vec3(0.0f),
                         glm::quat localRotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    bool SetColliderEnabled(ColliderId id, bool enabled);
    bool SetColliderTrigger(ColliderId id, bool isTrigger);
    bool SetColliderShape(ColliderId id, const ColliderShape& shape, glm::vec3 center);
    std::optional<ColliderDesc> GetCollider(ColliderId id) const;  // current settings and pose
    uint64_t ColliderUserId(ColliderId id) const;

    // ---- reach
    // A sphere round all of a body that can touch anything (its shape and its
    // triggers), grown by how far it can get in the next step of dt and by
    // Bullet's contact margins. Pairs always have a body on one side, so a
    // standalone collider outside every body's reach takes part in no pair.
    struct Reach {
        glm::vec3 centre;
        float radius;
    };
    void BodyReaches(float dt, std::vector<Reach>& out) const;
    // The radius round a collider's position (its transform's origin) that
    // holds its shape, for the shape as CreateCollider builds it.
    static float BoundingRadius(const ColliderShape& shape, glm::vec3 center, glm::vec3 scale);

    // ---- stepping
    void Step(float dt);
    const std::vector<ContactEvent>& Events() const { return events_; }

    // ---- queries
    // Closest hit along the ray within maxDistance; direction need not be unit.
    std::optional<RaycastHit> Raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                      bool hitTriggers = false);

    size_t BodyCount() const;
    size_t ColliderCount() const;

private:
    struct Collider;
    struct Body;

    Collider* Find(ColliderId id);
    const Collider* Find(ColliderId id) const;
    Body* Find(BodyId id);
    const Body* Find(BodyId id) const;

    void Refresh(uint32_t colliderSlot);
    void ClearCompound(Body& b);
    void PlugBody(uint32_t bodySlot);
    void MakeShape(Collider& c);
    void ApplyBodySettings(Body& b);
    void ApplyPendingForces(float dt);
    void SyncAttachedTriggers();
    void CollectEvents();
    void ForgetPairsOf(uint32_t colliderSlot);
    uint32_t ResolveCollider(const btCollisionObject* object, int childIndex) const;
    glm::vec3 ColliderWorldPosition(const Collider& c) const;
    glm::quat ColliderWorldRotation(const Collider& c) const;

    glm::vec3 gravity_{0.0f, -9.81f, 0.0f};
    std::unique_ptr<btCollisionConfiguration> config_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btBroadphaseInterface> broadphase_;
    std::unique_ptr<btConstraintSolver> solver_;
    std::unique_ptr<PairFilter> filter_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;

    std::vector<std::unique_ptr<Collider>> colliders_;  // by slot; null when free
    std::vector<uint32_t> colliderGenerations_;
    std::vector<uint32_t> freeColliderSlots_;
    std::vector<std::unique_ptr<Body>> bodies_;
    std::vector<uint32_t> bodyGenerations_;
    std::vector<uint32_t> freeBodySlots_;

    std::vector<uint64_t> touching_;  // sorted pair keys touching after the last step
    std::vector<uint8_t> touchingIsTrigger_;
    std::vector<ContactEvent> events_;
    float dampingStep_ = -1.0f;  // the dt the bodies' damping was converted for
    bool aabbsDirty_ = true;
};
