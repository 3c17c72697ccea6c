#pragma once
// Sets the main camera's field of view once, from the screen's shape: the
// narrower the screen, the wider the view.
#include "platform/core/TypeInfo.h"

class AspectRatio final : public Component {
public:
    static void Describe(TypeInfo<AspectRatio>&) {}
    static float FieldOfViewFor(float aspect);

private:
    void OnCreate() override;
};
