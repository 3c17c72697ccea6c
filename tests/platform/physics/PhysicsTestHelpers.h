/*
 * Builds colliders and bodies from a few arguments, advances a PhysicsWorld in fixed steps and
 * gathers the contact events it reports. A test creates its shapes through the builders, tags each
 * with a user id, runs StepN with an EventLog and then queries the log by event type or by that
 * id. The log holds its own copies in step order, so it can be examined after the world has moved
 * on.
 */
#pragma once
// Small builders shared by the physics tests.
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <vector>

#include "platform/physics/PhysicsWorld.h"

namespace physics_test {

constexpr float kStep = 0.02f;

inline ColliderId Standalone(PhysicsWorld& w, ColliderShape shape, glm::vec3 pos, uint64_t user,
                             bool trigger = false) {
    ColliderDesc d;
    d.shape = shape;
    d.position = pos;
    d.userId = user;
    d.isTrigger = trigger;
    return w.CreateCollider(d);
}

inline ColliderId Attached(PhysicsWorld& w, BodyId body, ColliderShape shape, uint64_t user,
                           glm::vec3 localPos = glm::vec3(0.0f), bool trigger = false) {
    ColliderDesc d;
    d.shape = shape;
    d.body = body;
    d.localPosition = localPos;
    d.userId = user;
    d.isTrigger = trigger;
    return w.CreateCollider(d);
}

inline BodySettings Floating(float mass = 1.0f) {
    BodySettings s;
    s.mass = mass;
    s.useGravity = false;
    // Fields not set here keep the defaults of BodySettings.
    s.angularDrag = 0.0f;
    return s;
}

// A dynamic ball of the given radius with one sphere collider.
struct Ball {
    BodyId body;
    ColliderId collider;
};
inline Ball MakeBall(PhysicsWorld& w, glm::vec3 pos, float radius, uint64_t user,
                     BodySettings s = Floating()) {
    Ball b;
    b.body = w.CreateBody(s, pos);
    b.collider = Attached(w, b.body, ColliderShape::Sphere(radius), user);
    return b;
}

// Every event of the given type, across the steps recorded so far.
struct EventLog {
    std::vector<ContactEvent> all;
    // Appends without checking for repeats, so call it once after each step.
    void Take(const PhysicsWorld& w) { all.insert(all.end(), w.Events().begin(), w.Events().end()); }
    int Count(ContactEventType t) const {
        int n = 0;
        for (const ContactEvent& e : all) n += e.type == t ? 1 : 0;
        return n;
    }
    int CountNaming(uint64_t user) const {
        int n = 0;
        // An event counts once even when both sides carry the same id.
        for (const ContactEvent& e : all) n += (e.userIdA == user || e.userIdB == user) ? 1 : 0;
        return n;
    }
};

inline void StepN(PhysicsWorld& w, int steps, EventLog* log = nullptr) {
    for (int i = 0; i < steps; ++i) {
        w.Step(kStep);
        if (log) log->Take(w);
    }
}

// The contacts of an event as the collider with `user` sees them.
inline std::vector<ContactPoint> ContactsSeenBy(const ContactEvent& e, uint64_t user) {
    // Any id other than A's selects B's view, so pass only an id the event names. If both sides
    // share the id, A's view is returned.
    return e.userIdA == user ? e.contacts : e.ContactsForB();
}

}  // namespace physics_test

#include <string>

#include "platform/core/Log.h"

namespace physics_test {

inline bool Warned(const std::string& part) {
    for (const LogLine& l : Log::Lines())
        if (l.level == LogLevel::Warning && l.text.find(part) != std::string::npos) return true;
    return false;
}

}  // namespace physics_test
