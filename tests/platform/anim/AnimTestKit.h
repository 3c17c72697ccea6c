#pragma once
// Clips on small scenes: a frame loop and a component whose handlers write
// down every event they receive.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/anim/Animation.h"
#include "platform/core/Log.h"
#include "platform/core/FrameStep.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/ui/UiSystem.h"

// The engine's own frame step. These tests need no physics world, input or
// rendering, and step physics themselves where they do, so those stages are
// off.
inline void RunAnimFrame(Scene& s, float dt) {
    static FrameStep step;
    FrameStages stages;
    stages.fixedSteps = false;
    step.Run(s, dt, stages);
}

// Whether some line of that level contains `part`.
inline bool Logged(LogLevel level, const std::string& part) {
    for (const auto& l : Log::Lines())
        if (l.level == level && l.text.find(part) != std::string::npos) return true;
    return false;
}

class EventLog : public Component {
public:
    static void Describe(TypeInfo<EventLog>& t) {
        t.Handler("Ping", &EventLog::Ping);
        t.Handler("Mark", &EventLog::Mark);
        t.Handler("Count", &EventLog::Count);
        t.Handler("Restart", &EventLog::Restart);
        t.Handler("Hide", &EventLog::Hide);
        t.Handler("AddClips", &EventLog::AddClips);
    }
    void Hide(SceneObject* o) {
        seen.push_back(o ? "hide " + o->Name() : "hide nothing");
        if (o) o->SetActive(false);
    }
    void Ping() { seen.push_back("ping@" + std::to_string(Time::FrameCount())); }
    void Mark(std::string s) { seen.push_back(s); }
    void Count(int n) { seen.push_back(std::to_string(n)); }
    void Restart(std::string clip) {
        seen.push_back("restart");
        if (restarts++ == 0) GetComponent<Animation>()->Play(clip);
    }
    // Enough new clips that the animation's list of clips has to move.
    void AddClips(int n);
    std::vector<std::string> seen;
    int restarts = 0;
};

inline std::shared_ptr<AnimationClip> ClipOf(const nlohmann::json& j) {
    std::string err;
    auto c = AnimationClip::Parse(j, "test", &err);
    EXPECT_TRUE(c) << err;
    return c;
}

inline void EventLog::AddClips(int n) {
    seen.push_back("add " + std::to_string(n));
    for (int i = 0; i < n; ++i)
        GetComponent<Animation>()->AddClip(ClipOf({{"name", "Extra" + std::to_string(i)}, {"length", 1}}));
}

class AnimTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetEcho(false);
        Log::Clear();
        Time::Reset();
        UiSystem::RegisterTypes();
        Animation::RegisterTypes();
        TypeRegistry::Register<EventLog>("EventLog");
    }
    // An object "Hero" with an Animation (not playing by itself), an EventLog and a child "Arm".
    SceneObject* Hero() {
        scene.LoadJson(
            {{"objects",
              json::array({{{"name", "Hero"},
                            {"components", json::array({{{"type", "Animation"}, {"playAutomatically", false}},
                                                        {{"type", "EventLog"}}})},
                            {"children", json::array({{{"name", "Arm"}}})}}})}},
            "anim_test.json");
        return scene.Find("Hero");
    }
    Animation* Anim() { return scene.Find("Hero")->GetComponent<Animation>(); }
    std::vector<std::string>& Seen() { return scene.Find("Hero")->GetComponent<EventLog>()->seen; }
    // Frames of 1/16 s (exact in binary, under the frame-time clamp).
    void Run(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 16.0f + 0.5f); ++i) RunAnimFrame(scene, 1.0f / 16.0f);
    }
    Scene scene;
};
