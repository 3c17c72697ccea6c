#pragma once
// The engine's frame step (core/FrameStep.h) with every module's stage
// plugged in: input, advertisement results, screen, pointer and navigation,
// the physics world, audio. The app runs it with its backend; tests and tools
// run it headless. While paused (Pause.h) a frame only reads input, reaches
// the widgets and draws.
#include <functional>

#include "platform/core/FrameStep.h"

class Scene;

class FrameLoop {
public:
    // render: called between the routine phases; may be empty.
    FrameTiming Step(Scene& scene, float dt, const std::function<void()>& render = {});
    void Reset() { step_.Reset(); }

private:
    FrameTiming PausedStep(Scene& scene, const std::function<void()>& render);
    FrameStep step_;
};
