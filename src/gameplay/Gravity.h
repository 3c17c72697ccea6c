#pragma once
// A planet's own pull: bodies are drawn to its centre and kept upright on
// its surface, instead of falling down the world's Y axis.
#include "platform/core/TypeInfo.h"

class RigidBody;

class Gravity final : public Component {
public:
    static void Describe(TypeInfo<Gravity>& t);

    float GravityVal() const { return gravity; }
    void GravityVal(float v) { gravity = v; }
    // Turns the body upright and applies one physics step of pull.
    void Attraction(Transform& body, RigidBody& rb);

private:
    float gravity = -0.003f;
    float force = 0;
};
