#pragma once
// The gameplay camera glides after the ball at an offset in the ball's own
// axes, with the ball's forward direction up on the screen.
#include <glm/vec3.hpp>

#include "platform/core/TypeInfo.h"

class CameraFollow final : public Component {
public:
    static void Describe(TypeInfo<CameraFollow>& t);

private:
    void OnPhysicsStep() override;
    glm::vec3 followOffset{0, 6, -4};
    float smoothSpeed = 0.1f;
    Ref<SceneObject> player;
};
