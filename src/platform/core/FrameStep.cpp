/*
 * Runs one frame in a fixed order and times its parts. Elapsed time gathers in physicsAccumulator_
 * and is spent in fixed steps, so a frame may run none or several and the rest carries over.
 */
#include "platform/core/FrameStep.h"

#include <chrono>

#include "platform/core/Scene.h"
#include "platform/core/Time.h"

namespace {
using Clock = std::chrono::steady_clock;
double Ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }
}  // namespace

FrameTiming FrameStep::Run(Scene& scene, float dt, const FrameStages& stages) {
    const auto t0 = Clock::now();
    Time::BeginFrame(dt);
    if (stages.begin) stages.begin();
    scene.RunStarts();

    const auto t1 = Clock::now();
    if (stages.fixedSteps) physicsAccumulator_ += Time::DeltaTime();
    // The tolerance lets a step run when rounding leaves the sum a hair short; the accumulator may
    // then dip just below zero, which the next frame makes up.
    while (stages.fixedSteps && physicsAccumulator_ >= Time::kFixedStep - 1e-6f) {
        physicsAccumulator_ -= Time::kFixedStep;
        Time::SetInPhysics(true);
        scene.RunPhysicsStep();
        if (stages.physics) stages.physics();
        Time::SetInPhysics(false);
    }
    const auto t2 = Clock::now();

    scene.RunFrame();
    scene.RunRoutines(WaitKind::Seconds);
    const auto t3 = Clock::now();
    if (stages.render) stages.render();
    const auto t4 = Clock::now();
    scene.RunRoutines(WaitKind::EndOfFrame);
    scene.FlushDestroyed();
    if (stages.end) stages.end();
    const auto t5 = Clock::now();
    // Logic is the three stretches around physics and rendering, so the begin and end stages count
    // towards it.
    return {Ms(t0, t1) + Ms(t2, t3) + Ms(t4, t5), Ms(t1, t2), Ms(t3, t4)};
}
