#pragma once
// The engine's frame step with every module's stage plugged in: input,
// advertisement results, screen and pointer, the physics world, audio. The
// app runs it with its backend; tests and tools run it headless.
#include <functional>

#include "platform/core/FrameStep.h"

class Scene;

class FrameLoop {
public:
    // render: called between the routine phases; may be empty.
    FrameTiming Step(Scene& scene, float dt, const std::function<void()>& render = {});
    void Reset() { step_.Reset(); }

private:
    FrameStep step_;
};
