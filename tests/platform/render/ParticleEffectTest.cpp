// Sparks come and go all through a run, and a new effect may get the buffer
// of a spent one: it still starts with its own burst and nothing else.
#include <gtest/gtest.h>

#include "platform/core/FrameStep.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/core/TypeInfo.h"
#include "platform/render/SceneRendering.h"

namespace {
using nlohmann::json;

void Frame(Scene& s) {
    static FrameStep step;
    FrameStages stages;
    stages.fixedSteps = false;
    step.Run(s, 1.0f / 60.0f, stages);
}

// A burst that dies within a few frames and takes its object with it.
json Sparks(int burst) {
    return {{"objects",
             json::array({{{"name", "Sparks"},
                           {"components", json::array({{{"type", "ParticleEffect"},
                                                        {"burst", burst},
                                                        {"rate", 0},
                                                        {"lifetime", 0.05},
                                                        {"duration", 0.01},
                                                        {"destroyWhenDone", true}}})}}})}};
}
}  // namespace

TEST(ParticleEffect, OneMadeAfterSpentOnesStartsWithItsOwnBurst) {
    Log::SetEcho(false);
    TypeRegistry::Register<ParticleEffect>("ParticleEffect");
    Time::Reset();
    Random::Seed(1);
    Scene s;
    for (int burst : {36, 4, 36, 80, 0, 16}) {
        s.LoadJson(Sparks(burst), "sparks.json");
        SceneObject* o = s.Find("Sparks");
        ASSERT_TRUE(o);
        EXPECT_EQ(o->GetComponent<ParticleEffect>()->Particles().size(), static_cast<size_t>(burst));
        for (int i = 0; i < 10 && s.Find("Sparks"); ++i) Frame(s);
        EXPECT_FALSE(s.Find("Sparks")) << "a spent effect is destroyed";
    }
}
