#include "game/Autopilot.h"

#include <algorithm>

#include "common/Worlds.h"
#include "game/GameManager.h"
#include "game/Pilot.h"
#include "platform/app/Lookups.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"

namespace {
constexpr int kFinger = 8;  // apart from the mouse, scripts and the steering finger
constexpr int kCheckFrames = 60;  // look again whether the plan still wins, once a second
enum class State { Idle, Tapping };
State g_state = State::Idle;
glm::vec2 g_tap{0};
int g_cooldown = 0;

// The run being played.
bool g_planned = false;
Pilot::Plan g_plan;
RunOutcome g_expect;
int g_frame = 0;
Steering g_steer;
}  // namespace

bool Autopilot::Tap(Scene& scene, const std::string& name) {
    // The button a player sees on top, found as the automation scripts find it.
    const auto at = EngineSystems::FindButton(scene, name);
    if (!at) return false;
    g_tap = *at;
    Input::FingerDown(kFinger, g_tap);
    g_state = State::Tapping;
    return true;
}

void Autopilot::Steer(Scene& scene, const FrameLoop& loop) {
    const int jobs = Pilot::DefaultJobs();
    const int step = g_frame / static_cast<int>(Pilot::kStep / Pilot::kFrame + 0.5f);
    auto remaining = [&] {
        return Pilot::Plan(g_plan.begin() + std::min<std::ptrdiff_t>(step, static_cast<std::ptrdiff_t>(g_plan.size())),
                           g_plan.end());
    };
    bool plan = !g_planned;
    if (g_planned && g_frame > 0 && g_frame % kCheckFrames == 0) {
        // Frames in a window are not all 1/60 s long: the world may have
        // drifted from the plan. Keep the plan while it still does as well.
        const RunOutcome now = Pilot::TryAll(scene, loop, g_steer, {remaining()}, 1).front();
        plan = !(now.won && now.stars >= g_expect.stars);
    }
    if (plan) {
        GameManager* gm = GameManager::Instance();
        const uint64_t seed = gm ? static_cast<uint64_t>(Worlds::IndexOf(gm->CurrentBiome()) * 9 + gm->CurrentLevel() + 1) : 1;
        g_plan = Pilot::Search(scene, loop, g_steer, seed, jobs, &g_expect);
        g_frame = 0;
        g_planned = true;
    }
    const size_t s = static_cast<size_t>(g_frame / static_cast<int>(Pilot::kStep / Pilot::kFrame + 0.5f));
    g_steer.Apply(s < g_plan.size() ? g_plan[s] : 0.0f);
    ++g_frame;
}

void Autopilot::Drive(Scene& scene, const FrameLoop& loop) {
    GameManager* gm = GameManager::Instance();
    if (!gm) return;
    if (g_state == State::Tapping) {
        Input::FingerUp(kFinger, g_tap);
        g_state = State::Idle;
        g_cooldown = 20;
        return;
    }
    if (gm->IsPlaying()) {
        Steer(scene, loop);
        return;
    }
    if (g_planned) {
        g_steer.Release();
        g_planned = false;
        // Long enough for the result panel to come up: the menu's Play may
        // still be on screen behind it.
        g_cooldown = 90;
        return;
    }
    if (g_cooldown > 0) {
        --g_cooldown;
        return;
    }
    // Between runs: the way on from whatever screen is up.
    for (const char* b : {"Got it", "Close", "Next", "Replay", "Play"})
        if (Tap(scene, b)) return;
    // No buttons to press (no menus in this build): the key that starts the level.
    Input::PressKey(Key::A);
    g_cooldown = 100;
}
