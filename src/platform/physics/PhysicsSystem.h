#pragma once
// The scene's physics: one world, the bodies and colliders of the scene's
// components, and the step that keeps them and their transforms in step.
#include <memory>
#include <vector>

#include "platform/core/Scene.h"
#include "platform/physics/PhysicsWorld.h"

class RigidBody;
class Collider;

class PhysicsSystem final : public SceneSystem {
public:
    explicit PhysicsSystem(Scene& scene);
    ~PhysicsSystem() override;

    PhysicsWorld& World() { return world_; }

    void Add(RigidBody& rb);
    void Remove(RigidBody& rb);
    void Add(Collider& c);
    void Remove(Collider& c);
    void Update(Collider& c);  // enabled or trigger flag changed
    // An object on its way out leaves the world at once, so it takes part in
    // no contact of the rest of the frame.
    void OnObjectDestroyed(SceneObject& o) override;

    // One fixed step: transforms to the world, Bullet, the world back to the
    // transforms, then the contact callbacks. A standalone collider that no
    // body can reach keeps the pose the world last had for it until one comes
    // near, so queries on World() may see it there.
    void Step(float dt);

private:
    // A collider in the world, with what the step reads of it kept side by
    // side: the step visits every one of them, and chasing handles into
    // components and back costs more than the check itself. Colliders leave
    // this list (OnDisable, their object's destruction) before they die.
    struct Placed {
        Collider* collider;
        const Transform* transform;
        ColliderId id;
        ColliderShape shape;
        glm::vec3 center{0.0f};
        uint64_t pushedVersion = 0;
        glm::vec3 pushedPosition{0.0f};  // where the world has it, and the radius round that
        float pushedRadius = 0.0f;
        bool pushed = false;    // its pose has gone to the world since it was standalone
        bool attached = false;  // rides on the body of its object
    };
    Placed* Find(const Collider& c);
    bool InReach(glm::vec3 position, float radius) const;
    void Place(Placed& p, bool teleport);
    void Deliver(const ContactEvent& e);

    Scene& scene_;
    PhysicsWorld world_;
    std::vector<Ref<RigidBody>> bodies_;
    std::vector<Placed> colliders_;
    std::vector<PhysicsWorld::Reach> reach_;  // of every body, for this step
};
