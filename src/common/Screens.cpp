/*
 * Holds one base screen and a stack of overlays, and runs the registered steps as they change.
 * Each change is stored before its steps run, so a step that asks Current or Showing sees the new
 * state. Go and Open pass a screen of the other kind to each other.
 */
#include "common/Screens.h"

#include <algorithm>

#include "common/Singleton.h"

void Screens::Describe(TypeInfo<Screens>& t) {
    // Before every part that registers a step or asks what is up.
    t.Order(5);
}

Screens* Screens::Instance() { return IsLive(instance_) ? instance_.Get() : nullptr; }

void Screens::OnCreate() { ClaimInstance(instance_, this); }

// Counts covered screens too: with Paused over Run, both are showing.
bool Screens::Showing(ScreenId s) const {
    return base_ == s || std::find(overlays_.begin(), overlays_.end(), s) != overlays_.end();
}

void Screens::RunSteps(const std::vector<std::pair<ScreenId, Step>>& steps, ScreenId s) {
    // A step may register others; walk a copy.
    const auto copy = steps;
    // Steps run in the order they were registered; an empty one is skipped, as calling it would
    // throw.
    for (const auto& [id, step] : copy)
        if (id == s && step) step();
}

void Screens::Go(ScreenId s) {
    if (IsOverlay(s)) {
        Open(s);
        return;
    }
    // The stack is tested anew each round because a leave step may change it. From Run under
    // Paused and Settings, Go(MainMenu) leaves Settings, Paused and Run, then enters MainMenu.
    while (!overlays_.empty()) {
        const ScreenId top = overlays_.back();
        overlays_.pop_back();
        RunSteps(leave_, top);
    }
    // Going to the present base only closes its overlays.
    if (s == base_) return;
    const ScreenId old = base_;
    base_ = s;
    RunSteps(leave_, old);
    RunSteps(enter_, s);
}

void Screens::Open(ScreenId s) {
    if (!IsOverlay(s)) {
        Go(s);
        return;
    }
    // Keeps each overlay in the stack at most once, so Close need erase only one.
    if (Showing(s)) return;
    overlays_.push_back(s);
    RunSteps(enter_, s);
}

void Screens::Close(ScreenId s) {
    auto it = std::find(overlays_.begin(), overlays_.end(), s);
    if (it == overlays_.end()) return;
    overlays_.erase(it);
    RunSteps(leave_, s);
}

// Steps are never removed, so whatever they capture must stay valid as long as this component can
// run them.
void Screens::OnEnter(ScreenId s, Step step) { enter_.emplace_back(s, std::move(step)); }

void Screens::OnLeave(ScreenId s, Step step) { leave_.emplace_back(s, std::move(step)); }

std::string_view Screens::Name(ScreenId s) {
    switch (s) {
    case ScreenId::MainMenu: return "main_menu";
    case ScreenId::WorldMenu: return "world_menu";
    case ScreenId::LevelGrid: return "level_grid";
    case ScreenId::Shop: return "shop";
    case ScreenId::Run: return "run";
    case ScreenId::Passed: return "passed";
    case ScreenId::Failed: return "failed";
    case ScreenId::Settings: return "settings";
    case ScreenId::Paused: return "paused";
    case ScreenId::Tutorial: return "tutorial";
    case ScreenId::Gift: return "gift";
    case ScreenId::Ad: return "ad";
    }
    return "?";
}
