#pragma once
// Scenes of widgets for the ui tests: a frame loop, a counter to bind clicks
// to, and a painter that writes down what it was asked to draw.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/FrameStep.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UiPainter.h"
#include "platform/ui/UiSystem.h"

// The engine's own frame step. These tests need no physics world, input or
// rendering, and step physics themselves where they do, so those stages are
// off.
inline void RunUiFrame(Scene& s, float dt = 1.0f / 60.0f) {
    static FrameStep step;
    FrameStages stages;
    stages.fixedSteps = false;
    step.Run(s, dt, stages);
}

class ClickCounter : public Component {
public:
    static void Describe(TypeInfo<ClickCounter>& t) {
        t.Handler("Hit", &ClickCounter::Hit);
        t.Handler("Add", &ClickCounter::Add);
    }
    void Hit() { ++hits; }
    void Add(int n) { hits += n; }
    int hits = 0;
};

struct PaintCall {
    std::string kind;  // "image" or "text"
    Rect rect;
    Rect clip;
    std::string text;
    float pixelSize = 0;
    glm::vec4 colour{0.0f};
    bool sliced = false;
};

class RecordingPainter : public UiPainter {
public:
    void DrawImage(const Rect& r, const Sprite*, const glm::vec4& c, bool sliced, float, const Rect& clip) override {
        calls.push_back({"image", r, clip, "", 0, c, sliced});
    }
    void DrawText(const Rect& r, const std::string& text, float px, const glm::vec4& c, HAlign, VAlign, bool,
                  const Rect& clip) override {
        calls.push_back({"text", r, clip, text, px, c, false});
    }
    std::vector<PaintCall> calls;
};

// {"name": n, "components": [...], "children": [...]} with a RectTransform first.
inline json Widget(const std::string& name, json rect, json more = json::array(), json children = json::array()) {
    json comps = json::array();
    rect["type"] = "RectTransform";
    comps.push_back(rect);
    for (auto& c : more) comps.push_back(c);
    return {{"name", name}, {"components", comps}, {"children", children}};
}

inline json CanvasRoot(json children) {
    return {{"name", "Canvas"}, {"components", json::array({{{"type", "Canvas"}}})}, {"children", children}};
}

// A centred box of the given size and offset.
inline json Box(float x, float y, float w, float h) {
    return {{"anchoredPosition", {x, y}}, {"sizeDelta", {w, h}}};
}

inline json ButtonOn(const std::string& target = "Counter", const std::string& handler = "Hit", json arg = nullptr) {
    json binding = {{"target", target}, {"component", "ClickCounter"}, {"handler", handler}};
    if (!arg.is_null()) binding["arg"] = arg;
    return {{"type", "Button"}, {"onClick", json::array({binding})}};
}

class UiTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetEcho(false);
        Log::Clear();
        Time::Reset();
        UiSystem::RegisterTypes();
        TypeRegistry::Register<ClickCounter>("ClickCounter");
        ui().SetScreen(1080, 1920);
    }
    void Load(json canvasChildren, json extraRoots = json::array()) {
        json objects = json::array({CanvasRoot(std::move(canvasChildren)),
                                    {{"name", "Counter"}, {"components", json::array({{{"type", "ClickCounter"}}})}}});
        for (auto& r : extraRoots) objects.push_back(r);
        scene.LoadJson({{"objects", objects}}, "ui_test.json");
        RunUiFrame(scene);
    }
    UiSystem& ui() { return scene.System<UiSystem>(); }
    int Hits() { return scene.Find("Counter")->GetComponent<ClickCounter>()->hits; }
    Button* ButtonNamed(const std::string& n) { return scene.Find(n)->GetComponent<Button>(); }
    RectTransform* RectOf(const std::string& path) { return scene.FindPath(path)->GetComponent<RectTransform>(); }
    void Tap(glm::vec2 p, int id = 0) {
        ui().HandlePointer(id, p, PointerPhase::Began);
        ui().HandlePointer(id, p, PointerPhase::Ended);
    }
    Scene scene;
};
