#include "game/Autopilot.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "common/Screens.h"
#include "common/Worlds.h"
#include "game/GameManager.h"
#include "game/Pilot.h"
#include "game/PilotJob.h"
#include "persistence/DataStream.h"
#include "persistence/PrefKeys.h"
#include "platform/ads/AdService.h"
#include "platform/app/Lookups.h"
#include "platform/core/Log.h"
#include "platform/core/Pause.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"

namespace {
constexpr int kFinger = 8;  // apart from the mouse, scripts and the steering finger
constexpr int kCheckSteps = 4;  // look again whether the plan still wins, once a second
enum class State { Idle, Tapping };
State g_state = State::Idle;
glm::vec2 g_tap{0};
int g_cooldown = 0;
bool g_beside = false;
double g_searchSeconds = PilotJob::kSearchSeconds;

// The run being played.
bool g_planned = false;    // a plan is being played (empty: hands off)
bool g_unsteered = false;  // planning failed: this run plays on without the pilot
Pilot::Plan g_plan;
RunOutcome g_expect;
double g_planStart = 0;  // game time when the plan began
int g_checked = 0;       // the plan step last checked
Steering g_steer;
PilotJob g_search;       // planning, the run held meanwhile
PilotJob g_check;        // whether the rest of the plan still wins, the run going on
bool g_holding = false;  // the pause is the pilot's, held while it plans
int64_t g_heldAt = 0;    // the game frame the plan being made starts from
double g_searchStart = 0;

// The plan's step for this frame, by game time: frames in a window are not
// all 1/60 s long, and a plan counted in frames would fall behind the world.
// (At 1/60 s a frame this is the frame count over 15, as the copies play it.)
int PlanStep() { return static_cast<int>(std::floor((Time::Now() - g_planStart) / Pilot::kStep + 1e-6)); }

void Hold(bool on) {
    Pause::Hold(on);
    g_holding = on;
}

double RealSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// On the way to this world's first level, the last level of the one before won.
std::string g_nextWorld;
bool g_doubled = false;  // the advertisement that doubles this panel's coins was asked for

// Whether that screen is what the player sees.
bool On(ScreenId s) {
    const Screens* screens = Screens::Instance();
    return screens && screens->Current() == s;
}

// On the passed panel of a world's last level: the world after it, if any.
const World* WorldAfterLast() {
    GameManager* gm = GameManager::Instance();
    // The level just played: a win before the last one has moved the current level on to the last.
    if (!gm || gm->PlayedLevel() != Worlds::kLevels - 1 || !On(ScreenId::Passed)) return nullptr;
    const std::vector<World>& all = Worlds::All();
    const int i = Worlds::IndexOf(gm->CurrentBiome());
    if (i < 0 || i + 1 >= static_cast<int>(all.size())) return nullptr;
    return &all[static_cast<size_t>(i) + 1];
}

bool OpenOrAffordable(const World& w) {
    DataStream* ds = DataStream::Instance();
    return (ds && ds->biomeLock.Contains(w.name)) || Prefs::GetInt(PrefKeys::PlayerCoins) >= w.price;
}

std::string Level() {
    GameManager* gm = GameManager::Instance();
    return gm ? gm->CurrentBiome() + " " + std::to_string(gm->CurrentLevel() + 1) : std::string("?");
}
}  // namespace

void Autopilot::PlanBeside(bool on, double searchSeconds) {
    g_beside = on;
    g_searchSeconds = searchSeconds;
}

bool Autopilot::Tap(Scene& scene, const std::string& name) {
    // The button a player sees on top, found as the automation scripts find it.
    const auto at = EngineSystems::FindButton(scene, name);
    if (!at) return false;
    g_tap = *at;
    Input::FingerDown(kFinger, g_tap);
    g_state = State::Tapping;
    return true;
}

void Autopilot::StartPlanning(Scene& scene, const FrameLoop& loop) {
    g_check.Cancel();
    GameManager* gm = GameManager::Instance();
    const uint64_t seed = gm ? static_cast<uint64_t>(Worlds::IndexOf(gm->CurrentBiome()) * 9 + gm->CurrentLevel() + 1) : 1;
    g_search.StartSearch(scene, loop, g_steer, seed, Pilot::DefaultJobs(), g_searchSeconds);
    g_heldAt = Time::FrameCount();
    g_searchStart = RealSeconds();
    // Not a frame of the run passes until the plan for this one is in.
    Hold(true);
    if (!g_beside) g_search.Wait();
}

void Autopilot::EndRun() {
    g_search.Cancel();
    g_check.Cancel();
    Hold(false);
    g_steer.Release();
    g_planned = false;
    g_unsteered = false;
}

bool Autopilot::TakePlan(Scene& scene, const FrameLoop& loop) {
    const PilotJob::State s = g_search.Poll();
    if (s == PilotJob::State::Running) return false;
    if (s == PilotJob::State::Done && Time::FrameCount() != g_heldAt) {
        // The run moved on meanwhile: the plan is for a world gone by.
        StartPlanning(scene, loop);
        return TakePlan(scene, loop);
    }
    Hold(false);
    if (s == PilotJob::State::Done) {
        g_plan = g_search.Plan();
        g_expect = g_search.Outcome();
        if (g_beside) {
            char took[32];
            std::snprintf(took, sizeof took, "%.1f", RealSeconds() - g_searchStart);
            Log::Info("pilot: " + Level() + " planned in " + took + " s");
        }
    } else {
        Log::Warning("pilot: " + g_search.Error() + "; " + Level() + " plays on unsteered");
        g_plan.clear();
        g_expect = {};
        g_steer.Release();
        g_unsteered = true;
    }
    g_search.Cancel();
    g_planStart = Time::Now();
    g_checked = 0;
    g_planned = true;
    return true;
}

bool Autopilot::PlanFails(Scene& scene, const FrameLoop& loop) {
    // Nothing to check on where there are no copies of the game.
    if (!PilotJob::Beside()) return false;
    const int step = PlanStep();
    if (step > 0 && step % kCheckSteps == 0 && step != g_checked) {
        // The world may have drifted from the plan (frames of other lengths
        // than the copies' meet the physics steps elsewhere): keep the plan
        // while the rest of it still does as well. At the start of a step, so
        // the copy plays the rest from where the run stands.
        g_checked = step;
        if (!g_check.Running()) {
            const size_t at = std::min(static_cast<size_t>(step), g_plan.size());
            Pilot::Plan rest(g_plan.begin() + static_cast<std::ptrdiff_t>(at), g_plan.end());
            // Past its end the plan holds the finger still (a rate of 0); an
            // empty plan would lift it, and a lifted finger keeps its last rate.
            if (rest.empty()) rest.push_back(0.0f);
            g_check.StartCheck(scene, loop, g_steer, rest);
            if (!g_beside) g_check.Wait();
        }
    }
    switch (g_check.Poll()) {
    case PilotJob::State::Done: {
        const RunOutcome now = g_check.Outcome();
        g_check.Cancel();
        return !(now.won && now.stars >= g_expect.stars);
    }
    case PilotJob::State::Failed:
        Log::Info("pilot: " + g_check.Error() + "; keeping the plan");
        g_check.Cancel();
        return false;
    default:
        return false;
    }
}

void Autopilot::Steer(Scene& scene, const FrameLoop& loop) {
    if (g_holding && !TakePlan(scene, loop)) return;
    // Paused by the player (over the planning too): the run stands still, and
    // so does the plan; no finger of the pilot's reaches the pause panel.
    if (Pause::Active()) return;
    if (!g_planned || (!g_unsteered && PlanFails(scene, loop))) {
        StartPlanning(scene, loop);
        if (!TakePlan(scene, loop)) return;
    }
    if (g_unsteered) return;
    const size_t s = static_cast<size_t>(PlanStep());
    g_steer.Apply(s < g_plan.size() ? g_plan[s] : 0.0f);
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
        g_nextWorld.clear();
        g_doubled = false;
        Steer(scene, loop);
        return;
    }
    if (g_planned || g_holding) {
        EndRun();
        // Long enough for the result panel to come up: the menu's Play may
        // still be on screen behind it.
        g_cooldown = 90;
        return;
    }
    if (g_cooldown > 0) {
        --g_cooldown;
        return;
    }
    // An advertisement is up: watched to its end, then closed.
    if (AdService::Get().Covering()) {
        Tap(scene, "Close Ad");
        return;
    }
    // Between runs: the way on from whatever screen is up. After a world's
    // last level, the way a player goes on to the next world: the menu, the
    // worlds, that world (bought first if it must be), its level 1, Play.
    // Until the coins buy it, the world is played again from its first
    // level, the last level's coins doubled by the advertisement on offer.
    // A panel over the screen (the tutorial, the gift of every fifth win)
    // is closed first: the buttons under it take no taps.
    for (const char* b : {"Got it", "Close"})
        if (Tap(scene, b)) return;
    if (const World* next = g_nextWorld.empty() ? WorldAfterLast() : nullptr) {
        if (OpenOrAffordable(*next)) {
            g_nextWorld = next->name;
        } else if (!g_doubled && Tap(scene, "Double Coins")) {
            g_doubled = true;
            return;
        } else if (GameManager* run = GameManager::Instance()) {
            // Still short: the world is played again from its first level.
            // The last level's quickest way may take no coin at all, so its
            // replays alone could earn nothing for ever.
            g_nextWorld = run->CurrentBiome();
        }
    }
    if (!g_nextWorld.empty()) {
        if (On(ScreenId::LevelGrid) && Tap(scene, "1")) {
            g_nextWorld.clear();
            return;
        }
        for (const std::string& b : {std::string("Menu"), g_nextWorld, std::string("Levels")})
            if (Tap(scene, b)) return;
    }
    for (const char* b : {"Got it", "Close", "Next", "Replay", "Play"})
        if (Tap(scene, b)) return;
    // No buttons to press (no menus in this build): the key that starts the level.
    Input::PressKey(Key::A);
    g_cooldown = 100;
}
