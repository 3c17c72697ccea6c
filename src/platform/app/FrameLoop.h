#pragma once
// One frame of the engine, in the order docs/lifecycle.md gives. The app
// runs it with its backend; tests run it headless. While paused (Pause.h)
// a frame only reads input, reaches the widgets and draws.
#include <functional>

class Scene;

struct FrameTiming {
    double logic = 0, physics = 0, render = 0;  // milliseconds
};

class FrameLoop {
public:
    // render: called between the routine phases; may be empty.
    FrameTiming Step(Scene& scene, float dt, const std::function<void()>& render = {});
    void Reset() { physicsAccumulator_ = 0; }

private:
    FrameTiming PausedStep(Scene& scene, const std::function<void()>& render);
    float physicsAccumulator_ = 0;
};
