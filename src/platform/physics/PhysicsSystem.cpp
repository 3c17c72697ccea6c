#include "platform/physics/PhysicsSystem.h"

#include <algorithm>
#include <cassert>

#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"

namespace {
uint64_t Pack(ObjectId id) { return (static_cast<uint64_t>(id.slot) << 32) | id.generation; }
Collider* Unpack(uint64_t v) {
    Object* o = Object::Find({static_cast<uint32_t>(v >> 32), static_cast<uint32_t>(v & 0xffffffffu)});
    return dynamic_cast<Collider*>(o);
}
template <class T>
void Erase(std::vector<Ref<T>>& v, T* p) {
    v.erase(std::remove_if(v.begin(), v.end(), [p](const Ref<T>& r) { return !r || r.Get() == p; }), v.end());
}
}  // namespace

PhysicsSystem::PhysicsSystem(Scene& scene) : scene_(scene) {}
PhysicsSystem::~PhysicsSystem() = default;

void PhysicsSystem::Add(RigidBody& rb) {
    if (rb.body_) return;
    Transform& t = rb.GetTransform();
    rb.body_ = world_.CreateBody(rb.Settings(), t.Position(), t.Rotation());
    rb.syncedPosition_ = t.Position();
    rb.syncedRotation_ = t.Rotation();
    bodies_.emplace_back(&rb);
    // Colliders already in the world join their body.
    for (Collider* c : rb.Owner().GetComponents<Collider>())
        if (c->id_) {
            world_.SetColliderBody(c->id_, rb.body_);
            c->attached_ = true;
            if (Placed* p = Find(*c)) p->attached = true;
        }
}

void PhysicsSystem::Remove(RigidBody& rb) {
    if (!rb.body_) return;
    world_.RemoveBody(rb.body_);
    rb.body_ = {};
    for (Collider* c : rb.Owner().GetComponents<Collider>()) {
        c->attached_ = false;
        if (Placed* p = Find(*c)) {
            p->attached = false;
            p->pushed = false;  // standalone again: its pose goes to the world afresh
        }
    }
    Erase(bodies_, &rb);
}

void PhysicsSystem::Add(Collider& c) {
    if (c.id_) return;
    Transform& t = c.GetTransform();
    ColliderDesc d;
    d.shape = c.MakeShape();
    d.center = c.Center();
    d.scale = t.LossyScale();
    d.isTrigger = c.IsTrigger();
    d.enabled = c.Enabled();
    d.userId = Pack(c.Id());
    RigidBody* rb = c.Owner().GetComponent<RigidBody>();
    if (rb && rb->body_) {
        d.body = rb->body_;
        c.attached_ = true;
    } else {
        d.position = t.Position();
        d.rotation = t.Rotation();
    }
    c.id_ = world_.CreateCollider(d);
    c.placed_ = true;
    Placed p{&c, &t, c.id_, d.shape, d.center};
    p.attached = c.attached_;
    colliders_.push_back(p);
}

void PhysicsSystem::Remove(Collider& c) {
    if (!c.id_) return;
    world_.RemoveCollider(c.id_);
    c.id_ = {};
    c.attached_ = false;
    colliders_.erase(std::remove_if(colliders_.begin(), colliders_.end(),
                                    [&c](const Placed& p) { return p.collider == &c; }),
                     colliders_.end());
}

PhysicsSystem::Placed* PhysicsSystem::Find(const Collider& c) {
    for (Placed& p : colliders_)
        if (p.collider == &c) return &p;
    return nullptr;
}

void PhysicsSystem::OnObjectDestroyed(SceneObject& o) {
    for (Collider* c : o.GetComponents<Collider>()) Remove(*c);
    if (RigidBody* rb = o.GetComponent<RigidBody>()) Remove(*rb);
}

void PhysicsSystem::Update(Collider& c) {
    if (!c.id_) return;
    world_.SetColliderEnabled(c.id_, c.Enabled());
    world_.SetColliderTrigger(c.id_, c.IsTrigger());
}

bool PhysicsSystem::InReach(glm::vec3 position, float radius) const {
    for (const PhysicsWorld::Reach& r : reach_) {
        const glm::vec3 d = position - r.centre;
        const float within = radius + r.radius;
        if (glm::dot(d, d) < within * within) return true;
    }
    return false;
}

void PhysicsSystem::Place(Placed& c, bool teleport) {
    // A collider that has not moved is not pushed again (nor refitted by Bullet).
    glm::vec3 p, s;
    glm::quat r;
    const uint64_t version = c.transform->WorldPose(p, r, s);
    if (c.pushed && c.pushedVersion == version) return;
    // Nor one that no body can reach, where the world has it or where it is
    // now: no pair forms either way. Most of the planet's coins and traps are
    // out of the ball's reach at any moment, and moving each of them every
    // step was most of Bullet's work.
    const float radius = PhysicsWorld::BoundingRadius(c.shape, c.center, s);
    if (c.pushed && !InReach(c.pushedPosition, c.pushedRadius) && !InReach(p, radius)) return;
    world_.SetColliderPose(c.id, p, r, s, teleport);
    c.pushedVersion = version;
    c.pushedPosition = p;
    c.pushedRadius = radius;
    c.pushed = true;
}

void PhysicsSystem::Step(float dt) {
    // Bodies first: their reach decides which colliders go to the world.
    for (auto& r : bodies_) {
        RigidBody* rb = r.Get();
        if (!rb || !rb->body_) continue;
        Transform& t = rb->GetTransform();
        const glm::vec3 p = t.Position();
        const glm::quat q = t.Rotation();
        if (p != rb->syncedPosition_ || q != rb->syncedRotation_) world_.SetBodyPose(rb->body_, p, q, true);
    }
    world_.BodyReaches(dt, reach_);
    for (Placed& p : colliders_) {
        if (p.attached) continue;  // it rides on its body
        assert(Object::Find(p.collider->Id()) == p.collider && p.collider->id_ == p.id);
        // Teleported, not swept: the planet turns under the ball without
        // dragging it along, so the ball stays where gravity holds it.
        Place(p, true);
    }
    world_.Step(dt);
    for (auto& r : bodies_) {
        RigidBody* rb = r.Get();
        if (!rb || !rb->body_) continue;
        Transform& t = rb->GetTransform();
        t.SetPosition(world_.BodyPosition(rb->body_));
        if (!rb->FreezeRotation()) t.SetRotation(world_.BodyRotation(rb->body_));
        rb->syncedPosition_ = t.Position();
        rb->syncedRotation_ = t.Rotation();
    }
    // Callbacks may add or remove colliders: work from a copy.
    const std::vector<ContactEvent> events = world_.Events();
    for (const ContactEvent& e : events)
        if (e.IsEnter()) Deliver(e);
}

void PhysicsSystem::Deliver(const ContactEvent& e) {
    Ref<Collider> a(Unpack(e.userIdA));
    Ref<Collider> b(Unpack(e.userIdB));
    // A handler earlier in this step may have destroyed, deactivated or
    // switched off one side: then the contact no longer happens.
    auto live = [](const Ref<Collider>& c) { return c && c->id_ && c->Enabled() && c->Owner().ActiveInHierarchy(); };
    if (!live(a) || !live(b)) return;
    auto send = [&](Collider& self, Collider& other, const std::vector<ContactPoint>& contacts) {
        // Handlers see components as they are now; one may deactivate another.
        std::vector<Ref<Component>> comps;
        for (const auto& c : self.Owner().Components()) comps.emplace_back(c.get());
        for (auto& r : comps) {
            Component* c = r.Get();
            if (!c || !c->IsActive()) continue;
            if (e.IsTrigger()) {
                c->Dispatch("OnTriggerEnter", [c, &other] { c->OnTriggerEnter(other); });
            } else {
                Collision col;
                col.other = &other.Owner();
                col.collider = &other;
                col.contacts = contacts;
                c->Dispatch("OnCollisionEnter", [c, &col] { c->OnCollisionEnter(col); });
            }
        }
    };
    send(*a, *b, e.contacts);
    if (live(a) && live(b)) send(*b, *a, e.ContactsForB());
}
