#include "game/Pilot.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>
#include <thread>

#include "game/GameManager.h"
#include "gameplay/ObstacleKinds.h"
#include "gameplay/PlanetControl.h"
#include "gameplay/PlayerController.h"
#include "platform/app/FrameLoop.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/SilentDevice.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/io/File.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/GpuContext.h"
#include "platform/screen/Screen.h"

#if defined(__unix__) && !defined(__EMSCRIPTEN__)
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#define GT_PILOT_FORKS 1
#endif
#ifdef __linux__
#include <sys/prctl.h>
#endif

namespace {
constexpr int kFinger = 7;           // apart from the mouse and scripts
constexpr float kMaxRate = 20;       // the steering reads at most 20 units
constexpr float kWonReach = 1.2f;    // ball centre to hole centre when the hole takes it
#ifdef GT_PILOT_FORKS
constexpr int kChildSeconds = 60;    // a copy still running after this long is stopped
#endif

uint64_t Next(uint64_t& s) {  // splitmix64: the same numbers everywhere
    uint64_t z = (s += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
float Uniform(uint64_t& s, float lo, float hi) {
    return lo + (hi - lo) * static_cast<float>(Next(s) >> 40) / static_cast<float>(1ull << 24);
}
int Below(uint64_t& s, int n) { return static_cast<int>(Next(s) % static_cast<uint64_t>(n)); }

float StepsPer(float seconds) { return seconds / Pilot::kStep; }
}  // namespace

void Steering::Apply(float rate) {
    rate = std::clamp(rate, -kMaxRate, kMaxRate);
    const float w = static_cast<float>(Screen::Width());
    const float margin = 12;
    if (!down_) {
        // Down where the drag has the most room.
        pos_ = {rate > 0 ? margin : rate < 0 ? w - margin : w * 0.5f, Screen::Height() * 0.3f};
        Input::FingerDown(kFinger, pos_);
        down_ = true;
        return;
    }
    glm::vec2 next = pos_;
    if (rate == 0) {
        // A finger at rest keeps the last rate: a small vertical twitch reads as 0.
        next.y += twitch_;
        twitch_ = -twitch_;
    } else {
        // The rate is in steering units; this screen may be smaller or denser.
        next.x += PlanetControl::ScreenPixels(rate, Pilot::kFrame);
    }
    if (next.x < margin * 0.5f || next.x > w - margin * 0.5f) {
        Release();
        return;
    }
    pos_ = next;
    Input::FingerMove(kFinger, pos_);
}

void Steering::Release() {
    if (!down_) return;
    Input::FingerUp(kFinger, pos_);
    down_ = false;
}

RunOutcome Pilot::Play(Scene& scene, FrameLoop& loop, Steering& finger, const Plan& plan, float limit) {
    RunOutcome o;
    GameManager* gm = GameManager::Instance();
    SceneObject* ball = scene.Find("Player");
    if (!gm || !ball) return o;
    auto* pc = ball->GetComponent<PlayerController>();
    const int frames = static_cast<int>(limit / kFrame + 0.5f);
    const int perStep = static_cast<int>(kStep / kFrame + 0.5f);
    float bouncing = 0;
    int f = 0;
    for (; f < frames && gm->IsPlaying(); ++f) {
        const size_t step = static_cast<size_t>(f / perStep);
        if (!plan.empty()) finger.Apply(step < plan.size() ? plan[step] : 0.0f);
        loop.Step(scene, kFrame);
        SceneObject* planet = scene.FindWithTag("Planet");
        auto* control = planet ? planet->GetComponent<PlanetControl>() : nullptr;
        bouncing = control && control->Bouncing() ? bouncing + kFrame : 0;
        o.trapped = std::max(o.trapped, bouncing);
        if (SceneObject* hole = scene.FindWithTag(TagOf(Contact::Finish)))
            o.closest = std::min(o.closest, glm::length(hole->GetTransform().Position() - ball->GetTransform().Position()));
    }
    o.time = static_cast<float>(f) * kFrame;
    o.ended = !gm->IsPlaying();
    o.won = o.ended && o.closest < kWonReach;
    if (pc) {
        o.distance = pc->Distance();
        o.coins = pc->Coin();
    }
    o.stars = o.won ? gm->CalculateStar(o.distance, 1) : 0;
    return o;
}

std::vector<RunOutcome> Pilot::TryAll(Scene& scene, const FrameLoop& loop, const Steering& finger,
                                      const std::vector<Plan>& plans, int jobs, float limit) {
    std::vector<RunOutcome> out(plans.size());
#ifdef GT_PILOT_FORKS
    struct Child {
        pid_t pid;
        int fd;
        size_t index;
    };
    std::vector<Child> running;
    auto reap = [&](size_t at) {
        Child c = running[at];
        RunOutcome r;
        size_t got = 0;
        auto* bytes = reinterpret_cast<char*>(&r);
        while (got < sizeof r) {
            const ssize_t n = read(c.fd, bytes + got, sizeof r - got);
            if (n <= 0) break;
            got += static_cast<size_t>(n);
        }
        close(c.fd);
        int status = 0;
        waitpid(c.pid, &status, 0);
        if (got == sizeof r) out[c.index] = r;
        running.erase(running.begin() + static_cast<std::ptrdiff_t>(at));
    };
    jobs = std::max(1, jobs);
    const long parent = static_cast<long>(getpid());
    for (size_t i = 0; i < plans.size(); ++i) {
        while (static_cast<int>(running.size()) >= jobs) {
            // Whichever copy finishes first.
            std::vector<pollfd> fds;
            for (const Child& c : running) fds.push_back({c.fd, POLLIN, 0});
            if (poll(fds.data(), fds.size(), -1) < 0) continue;
            for (size_t k = 0; k < fds.size(); ++k)
                if (fds[k].revents) {
                    reap(k);
                    break;
                }
        }
        int p[2];
        if (pipe(p) != 0) break;
        const pid_t pid = fork();
        if (pid == 0) {
            // The copy: play the plan, send the outcome, leave without tearing
            // anything down (the window, the sound device and files belong to the original).
            close(p[0]);
            EnterCopy(parent);
            alarm(kChildSeconds);
            FrameLoop copyLoop = loop;
            Steering copyFinger = finger;
            const RunOutcome r = Play(scene, copyLoop, copyFinger, plans[i], limit);
            const ssize_t n = write(p[1], &r, sizeof r);
            _exit(n == static_cast<ssize_t>(sizeof r) ? 0 : 1);
        }
        close(p[1]);
        if (pid < 0) {
            close(p[0]);
            break;
        }
        running.push_back({pid, p[0], i});
    }
    while (!running.empty()) reap(0);
#else
    // No copies of the process here: nothing to look ahead with.
    (void)scene, (void)loop, (void)finger, (void)plans, (void)jobs, (void)limit;
#endif
    return out;
}

void Pilot::EnterCopy(long parent) {
#ifdef __linux__
    prctl(PR_SET_PDEATHSIG, SIGKILL);
#endif
    // The original may have gone before the line above took hold.
#ifdef GT_PILOT_FORKS
    if (static_cast<long>(getppid()) != parent) _exit(1);
#else
    (void)parent;
#endif
    Log::SetEcho(false);
    // A copy that plays on to the end of a run keeps what it earns to itself:
    // the saves and the preferences on disk are the original's alone.
    File::RefuseChanges();
    if (Preferences* store = Prefs::Store()) store->KeepInMemory();
    // GPU objects destroyed here must not free the original's names.
    GpuContext::Closed();
    // Sounds go nowhere: the device's threads did not come along.
    AudioDevice& device = Audio::Device();
    if (std::strcmp(device.BackendName(), "silent") != 0) {
        device.Abandon();
        static SilentDevice silent;
        Audio::Use(&silent);
    }
}

double Pilot::Score(const RunOutcome& o) {
    if (o.won) return 1e6 + o.stars * 1e5 - o.time * 100 + o.coins * 0.1;
    return 1e3 - o.closest * 100 - (o.ended ? 300 : 0) - o.trapped * 10;
}

Pilot::Plan Pilot::RandomPlan(uint64_t& rng, float seconds) {
    Plan p;
    while (static_cast<float>(p.size()) < StepsPer(seconds)) {
        const float rate = Below(rng, 4) == 0 ? 0.0f : Uniform(rng, -kMaxRate, kMaxRate);
        const int hold = 1 + Below(rng, 6);
        p.insert(p.end(), static_cast<size_t>(hold), rate);
    }
    return p;
}

int Pilot::DefaultJobs() {
    const unsigned n = std::thread::hardware_concurrency();
    return static_cast<int>(std::clamp(n == 0 ? 2u : n, 1u, 8u));
}

Pilot::Plan Pilot::Search(Scene& scene, const FrameLoop& loop, const Steering& finger, uint64_t seed, int jobs,
                          RunOutcome* bestOut) {
    uint64_t rng = seed * 0x2545F4914F6CDD1Dull + 1;
    struct Tried {
        Plan plan;
        RunOutcome outcome;
        double score;
    };
    std::vector<Tried> kept;
    auto evaluate = [&](std::vector<Plan> plans) {
        const auto outcomes = TryAll(scene, loop, finger, plans, jobs);
        for (size_t i = 0; i < plans.size(); ++i) kept.push_back({std::move(plans[i]), outcomes[i], Score(outcomes[i])});
        // Stable, so ties keep the order the plans were made in: the same seed, the same pick.
        std::stable_sort(kept.begin(), kept.end(), [](const Tried& a, const Tried& b) { return a.score > b.score; });
        if (kept.size() > 8) kept.resize(8);
    };

    // First the simple lines a player tries: turn one way for a while, then hold straight.
    std::vector<Plan> first;
    for (float rate : {0.0f, -20.0f, -12.0f, -6.0f, -3.0f, 3.0f, 6.0f, 12.0f, 20.0f})
        for (float hold : {0.5f, 1.0f, 2.0f, 3.5f, 5.0f}) {
            first.emplace_back(static_cast<size_t>(StepsPer(hold)), rate);
            if (rate == 0) break;
        }
    for (int i = 0; i < 23; ++i) first.push_back(RandomPlan(rng, 20));
    evaluate(std::move(first));

    // Then mend the best: change a stretch of a good plan and keep what does better.
    constexpr int kRounds = 14, kPerRound = 48;
    for (int round = 0; round < kRounds; ++round) {
        const RunOutcome& b = kept.front().outcome;
        if (b.won && b.stars >= 3) break;
        if (b.won && b.stars >= 2 && round >= 6) break;
        std::vector<Plan> next;
        for (int k = 0; k < kPerRound; ++k) {
            const Tried& parent = kept[static_cast<size_t>(k) % std::min<size_t>(kept.size(), 4 + round / 3)];
            Plan p = parent.plan;
            const int used = std::max(1, static_cast<int>(StepsPer(parent.outcome.time)) + 1);
            if (static_cast<int>(p.size()) < used) p.resize(static_cast<size_t>(used), p.empty() ? 0.0f : p.back());
            const int at = Below(rng, used);
            const int len = 1 + Below(rng, 8);
            const int kind = Below(rng, 3);
            const float rate = Below(rng, 4) == 0 ? 0.0f : Uniform(rng, -kMaxRate, kMaxRate);
            const float nudge = Uniform(rng, -6, 6);
            for (int s = at; s < std::min(used, at + len); ++s) {
                float& v = p[static_cast<size_t>(s)];
                v = kind == 0 ? rate : kind == 1 ? std::clamp(v + nudge, -kMaxRate, kMaxRate) : 0.0f;
            }
            next.push_back(std::move(p));
        }
        evaluate(std::move(next));
    }
    if (bestOut) *bestOut = kept.front().outcome;
    return kept.front().plan;
}
