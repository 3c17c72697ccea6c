#include "platform/app/FrameLoop.h"

#include "platform/ads/AdService.h"
#include "platform/app/EngineSystems.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/screen/Screen.h"

FrameTiming FrameLoop::Step(Scene& scene, float dt, const std::function<void()>& render) {
    FrameStages stages;
    stages.begin = [&scene] {
        Input::BeginFrame();
        // Advertisement results arrive here, on the main thread, a frame after they happen.
        AdService::Get().Update(Time::DeltaTime());
        EngineSystems::SetScreen(scene, Screen::Width(), Screen::Height());
        EngineSystems::DispatchPointer(scene);
    };
    stages.physics = [&scene] { EngineSystems::StepPhysics(scene); };
    stages.render = render;
    stages.end = [] { Audio::Device().Update(Time::DeltaTime()); };
    return step_.Run(scene, dt, stages);
}
