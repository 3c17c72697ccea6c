#include "platform/core/Scene.h"
#include "gameplay/Gravity.h"

#include <glm/gtx/quaternion.hpp>

#include "platform/physics/RigidBody.h"

void Gravity::Describe(TypeInfo<Gravity>& t) { t.Field("gravity", &Gravity::gravity); }

void Gravity::Attraction(Transform& body, RigidBody& rb) {
    const glm::vec3 centre = GetTransform().Position();
    const glm::vec3 offset = body.Position() - centre;
    const float r = glm::length(offset);
    // At the exact centre there is no "up": no pull and no turn, rather than NaNs.
    if (r <= 1e-6f) return;
    const glm::vec3 up = offset / r;
    const glm::vec3 bodyUp = body.Up();
    const float m = rb.Mass();
    force = m * 5972 / (r * r) * gravity;
    body.SetRotation(glm::rotation(glm::normalize(bodyUp), up) * body.Rotation());
    rb.AddForce(up * force, ForceMode::Force);
}
