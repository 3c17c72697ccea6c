#pragma once
// Core tests on the engine's own frame step, without physics, rendering or
// input.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/FrameStep.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"

inline std::vector<std::string>& Journal() {
    static std::vector<std::string> j;
    return j;
}

// The engine's own frame step. These tests need no physics world, input or
// rendering, and step physics themselves where they do, so those stages are
// off.
inline void RunFrame(Scene& s, float dt = 1.0f / 60.0f) {
    static FrameStep step;
    FrameStages stages;
    stages.fixedSteps = false;
    step.Run(s, dt, stages);
}

// Records every hook it receives as "<name>.<hook>".
class Probe : public Component {
public:
    static void Describe(TypeInfo<Probe>& t) {
        t.Field("label", &Probe::label);
        t.Field("count", &Probe::count);
        t.Field("speed", &Probe::speed);
        t.Field("flag", &Probe::flag);
        t.Field("offset", &Probe::offset);
        t.Field("tint", &Probe::tint);
        t.Field("names", &Probe::names);
        t.Field("other", &Probe::other);
        t.Field("peer", &Probe::peer);
        t.Field("onClick", &Probe::onClick);
        t.Handler("Hit", &Probe::Hit);
        t.Handler("Add", &Probe::Add);
        t.Handler("Close", &Probe::Close);
    }
    void OnCreate() override { Note("create"); }
    void OnEnable() override { Note("enable"); }
    void OnStart() override { Note("start"); }
    void OnDisable() override { Note("disable"); }
    void OnDestroy() override { Note("destroy"); }
    void Hit() { Note("hit"); }
    void Add(int n) { count += n; }
    void Close(SceneObject* go) {
        if (go) go->SetActive(false);
    }
    void Note(const char* hook) { Journal().push_back(label + "." + hook); }

    std::string label;
    int count = 0;
    float speed = 0;
    bool flag = false;
    glm::vec3 offset{0};
    glm::vec4 tint{1};
    std::vector<std::string> names;
    Ref<SceneObject> other;
    Ref<Probe> peer;
    Event onClick;
};

// Same hooks, created before Probe.
class EarlyProbe : public Probe {
public:
    static void Describe(TypeInfo<EarlyProbe>& t) {
        t.Order(10);
        t.Field("label", &EarlyProbe::label);
    }
};

inline void RegisterProbes() {
    TypeRegistry::Register<Probe>("Probe");
    TypeRegistry::Register<EarlyProbe>("EarlyProbe");
}

// A scene with the probes registered, and the journal, the log and the clock
// as a fresh run finds them.
class SceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetEcho(false);
        Log::Clear();
        RegisterProbes();
        Journal().clear();
        Time::Reset();
    }
    Scene scene;
};
