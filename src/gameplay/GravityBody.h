#pragma once
// A body pulled by the active planet: global gravity off, rotation frozen,
// and each physics step the planet's pull.
#include "platform/core/TypeInfo.h"

class Gravity;
class RigidBody;

class GravityBody final : public Component {
public:
    static void Describe(TypeInfo<GravityBody>& t);

    Ref<Gravity> planet;

private:
    void OnStart() override;
    void OnPhysicsStep() override;
    Ref<RigidBody> rb;
};
