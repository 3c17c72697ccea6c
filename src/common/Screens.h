#pragma once
// Which screen is up, in one place. A screen is either a base screen (a
// menu, the run, a result card) or an overlay over one (the pause card,
// settings, the tutorial, the gift, an advertisement); overlays stack.
// Back, Esc, the key A, the controller, a lost focus, the pilot and the dump
// ask this instead of guessing from which panels happen to be active.
//
// Each screen may have an enter and a leave step, registered by the part
// that owns it: entering the pause card pauses the frame loop, leaving the
// run for a menu ends the run, and so on. Steps run in order: the leave
// steps of what goes (top overlay first), then the enter step of what comes.
#include <functional>
#include <string_view>
#include <vector>

#include "platform/core/TypeInfo.h"

enum class ScreenId {
    MainMenu,
    WorldMenu,
    LevelGrid,
    Shop,
    Run,     // from the start of a run until its result card: the delay, play, the moment after the end
    Passed,  // the level-passed card
    Failed,  // the level-failed card
    // Overlays:
    Settings,
    Paused,
    Tutorial,
    Gift,
    Ad,
};

class Screens final : public Component {
public:
    static void Describe(TypeInfo<Screens>& t);
    static Screens* Instance();

    // The screen the player sees: the top overlay, else the base screen.
    ScreenId Current() const { return overlays_.empty() ? base_ : overlays_.back(); }
    ScreenId Base() const { return base_; }
    bool Showing(ScreenId s) const;
    // The run and its cards, with whatever overlay is over them.
    bool InRunFlow() const { return IsRunFlow(base_); }

    // Replaces the base screen; every overlay closes first.
    void Go(ScreenId s);
    // Opens an overlay (or a base screen, which goes as Go does); opening one
    // that is up already does nothing.
    void Open(ScreenId s);
    // Closes an overlay wherever it is in the stack; a base screen cannot be
    // closed, only replaced.
    void Close(ScreenId s);

    using Step = std::function<void()>;
    void OnEnter(ScreenId s, Step step);
    void OnLeave(ScreenId s, Step step);

    static bool IsOverlay(ScreenId s) { return s >= ScreenId::Settings; }
    static bool IsRunFlow(ScreenId s) { return s == ScreenId::Run || s == ScreenId::Passed || s == ScreenId::Failed; }
    static std::string_view Name(ScreenId s);

private:
    void OnCreate() override;
    void RunSteps(const std::vector<std::pair<ScreenId, Step>>& steps, ScreenId s);

    ScreenId base_ = ScreenId::MainMenu;
    std::vector<ScreenId> overlays_;
    std::vector<std::pair<ScreenId, Step>> enter_, leave_;
    static inline Ref<Screens> instance_;
};
