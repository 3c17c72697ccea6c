#pragma once
// A phone held sideways gets a small, untouchable hint to turn it upright;
// the game goes on under it, and fingers still steer anywhere.
#include "platform/core/TypeInfo.h"

class RotateHint final : public Component {
public:
    static void Describe(TypeInfo<RotateHint>& t);

private:
    void OnStart() override;
    void OnFrame() override;

    Ref<SceneObject> hint;
};
