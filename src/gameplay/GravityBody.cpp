/*
 * Hands the body to the active planet's Gravity on each physics step, looking the planet up every
 * time so that a change of planet takes effect at once.
 */
#include "platform/core/Scene.h"
#include "gameplay/GravityBody.h"

#include "gameplay/Gravity.h"
#include "platform/core/Log.h"
#include "platform/physics/RigidBody.h"

void GravityBody::Describe(TypeInfo<GravityBody>& t) {
    t.Order(55);
    t.Field("planet", &GravityBody::planet);
}

namespace {
Gravity* ActivePlanetGravity(Scene& scene) {
    SceneObject* p = scene.FindWithTag("Planet");
    return p ? p->GetComponent<Gravity>() : nullptr;
}
}  // namespace

void GravityBody::OnStart() {
    planet = ActivePlanetGravity(GetScene());
    rb = GetComponent<RigidBody>();
    if (!rb) {
        Log::Error("GravityBody on '" + Owner().Name() + "' needs a RigidBody");
        return;
    }
    // The world's downward pull would add to the planet's, and physics spin would fight the
    // upright turn Attraction gives.
    rb->UseGravity(false);
    rb->FreezeRotation(true);
}

void GravityBody::OnPhysicsStep() {
    Gravity* g = ActivePlanetGravity(GetScene());
    if (g != planet.Get()) planet = g;
    if (!planet || !rb) return;
    planet->Attraction(GetTransform(), *rb);
}
