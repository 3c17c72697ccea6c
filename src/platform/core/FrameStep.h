#pragma once
// The one frame step, in the order docs/lifecycle.md gives: begin the frame
// (input and the like) -> starts -> fixed physics steps for the elapsed time
// (each: OnPhysicsStep hooks, then the physics world) -> OnFrame hooks ->
// routines waiting for time -> render -> routines waiting for the end of the
// frame -> deferred destruction -> end of frame (audio).
//
// The modules above core plug their parts in as stages; the app fills them
// all, a test fills what it needs (physics, input) and leaves the rest empty.
#include <functional>

class Scene;

struct FrameTiming {
    double logic = 0, physics = 0, render = 0;  // milliseconds
};

struct FrameStages {
    std::function<void()> begin;    // after the clock: services, screen, pointer
    std::function<void()> physics;  // one step of the physics world
    std::function<void()> render;
    std::function<void()> end;      // after destruction: audio
    // Off for tests that step physics themselves: no fixed steps at all.
    bool fixedSteps = true;
};

class FrameStep {
public:
    FrameTiming Run(Scene& scene, float dt, const FrameStages& stages = {});
    void Reset() { physicsAccumulator_ = 0; }
    // The time not yet stepped by physics: where the next frame's fixed steps fall.
    float Accumulator() const { return physicsAccumulator_; }
    void Accumulator(float v) { physicsAccumulator_ = v; }

private:
    float physicsAccumulator_ = 0;
};
