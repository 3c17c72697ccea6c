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

    // The physics time carried to the next frame (see FrameStep::Accumulator):
    // a run plays back the same only from the same phase.
    float PhysicsPhase() const { return step_.Accumulator(); }
    void PhysicsPhase(float v) { step_.Accumulator(v); }

    // Called in every frame that plays (not in a pause) once the input is
    // read and before anything uses it, with the frame's time; returns the
    // time the frame is to play. Recording and playing back runs hang here.
    using Tap = std::function<float(FrameLoop& loop, float dt)>;
    static void SetTap(Tap tap) { tap_ = std::move(tap); }
    // Runs `fn` once, at the start of this frame's begin stage (after the
    // clock, where a button pressed in this frame would act).
    static void AtBegin(std::function<void()> fn) { atBegin_ = std::move(fn); }
    // Whether a frame is being stepped now (false between two frames).
    static bool Stepping() { return stepping_ > 0; }

private:
    FrameTiming PausedStep(Scene& scene, const std::function<void()>& render);
    FrameStep step_;
    static inline Tap tap_;
    static inline std::function<void()> atBegin_;
    static inline int stepping_ = 0;
};
