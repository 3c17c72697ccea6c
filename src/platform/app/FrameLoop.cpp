#include "platform/app/FrameLoop.h"

#include <chrono>
#include <utility>

#include "platform/ads/AdService.h"
#include "platform/app/EngineSystems.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Pause.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/screen/Screen.h"

namespace {
using Clock = std::chrono::steady_clock;
double Ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

// Esc, Back, a controller's B and Start and a lost focus become the asks the game answers.
void ForwardAsks() {
    if (Input::GetKeyDown(Key::Escape) || Input::GetKeyDown(Key::Back) || Input::GetKeyDown(Key::PadB))
        Pause::Ask(PauseAsk::Back);
    if (Input::GetKeyDown(Key::PadStart)) Pause::Ask(PauseAsk::Toggle);
    if (Input::FocusLost()) Pause::Ask(PauseAsk::FocusLost);
}
}  // namespace

FrameTiming FrameLoop::Step(Scene& scene, float dt, const std::function<void()>& render) {
    struct Stepping {
        Stepping() { ++stepping_; }
        ~Stepping() { --stepping_; }
    } stepping;
    Input::BeginFrame();
    ForwardAsks();
    if (Pause::Active() || Pause::Held()) return PausedStep(scene, render);
    if (tap_) dt = tap_(*this, dt);
    FrameStages stages;
    stages.begin = [&scene] {
        if (atBegin_) std::exchange(atBegin_, nullptr)();
        // Advertisement results arrive here, on the main thread, a frame after they happen.
        AdService::Get().Update(Time::DeltaTime());
        EngineSystems::SetScreen(scene, Screen::Width(), Screen::Height());
        EngineSystems::DispatchPointer(scene);
        EngineSystems::DispatchNavigation(scene);
    };
    stages.physics = [&scene] { EngineSystems::StepPhysics(scene); };
    stages.render = render;
    stages.end = [] { Audio::Device().Update(Time::DeltaTime()); };
    return step_.Run(scene, dt, stages);
}

FrameTiming FrameLoop::PausedStep(Scene& scene, const std::function<void()>& render) {
    // No game time passes, and the frame time of these frames is dropped,
    // so a resumed run goes on exactly where it stopped.
    const auto t0 = Clock::now();
    EngineSystems::SetScreen(scene, Screen::Width(), Screen::Height());
    EngineSystems::DispatchPointer(scene);
    EngineSystems::DispatchNavigation(scene);
    scene.RunStarts();
    const auto t1 = Clock::now();
    if (render) render();
    const auto t2 = Clock::now();
    scene.FlushDestroyed();
    // The music goes on under a pause: its stream is refilled, no time passes.
    Audio::Device().Update(0);
    return {Ms(t0, t1) + Ms(t2, Clock::now()), 0, Ms(t1, t2)};
}
