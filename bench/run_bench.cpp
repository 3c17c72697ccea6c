// One headless frame of a run on a full level (game logic and physics),
// beside a bare Bullet world stepping the same colliders: the overhead of
// our layers is the ratio of the two.
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "BenchWorld.h"
#include "common/Worlds.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsSystem.h"

namespace {
constexpr double kBudgetUs = 1e6 / 60.0;
// At 60 frames a second and 50 physics steps a second, a frame holds 5/6 of a step.
constexpr double kStepsPerFrame = 50.0 / 60.0;

// The densest level: the one with the most colliders on its planet, the work
// Bullet does every step. Found by loading every level of every world in
// order; a tie keeps the first, so the pick is the same on every run.
struct Densest {
    std::string biome;
    int level = 0;
    size_t colliders = 0;
};
const Densest& DensestLevel() {
    static const Densest d = [] {
        Densest best;
        BenchWorld w;
        for (const World& world : Worlds::All())
            for (int i = 0; i < static_cast<int>(world.levels.size()); ++i) {
                w.StartRun(world.name, i);
                const size_t n =
                    w.GetScene().FindWithTag("Planet")->GetComponentsInChildren<Collider>().size();
                if (n > best.colliders) best = {world.name, i, n};
            }
        return best;
    }();
    return d;
}

// A run of the densest level, restarted (untimed) as soon as it ends: every
// timed frame is a frame of a run in play, the one that ends it included.
class RunWorld {
public:
    RunWorld() { Restart(); }
    BenchWorld& World() { return w_; }
    void Frame() { w_.Loop().Step(w_.GetScene(), 1.0f / 60.0f); }
    bool Over() {
        if (GameManager::Instance()->IsPlaying()) return false;
        ++runs_;
        return true;
    }
    void Restart() { w_.StartRun(DensestLevel().biome, DensestLevel().level); }
    int Runs() const { return runs_; }

private:
    BenchWorld w_;
    int runs_ = 0;
};

// The same colliders as the active level, in a world of their own, each
// moved as the scene describes it: every planet collider gets the turning
// planet's new pose each step (teleported, as ours are), a ball pressed onto
// them, one step. The game moves only the colliders a body can reach
// (PhysicsSystem::Place); here all of them move, as a plain Bullet world would.
class BareWorld {
public:
    explicit BareWorld(BenchWorld& w) {
        SceneObject* planet = w.GetScene().FindWithTag("Planet");
        BodySettings ball;
        ball.useGravity = false;
        ball.freezeRotation = true;
        body_ = world_.CreateBody(ball, {0, 6.5f, 0});
        ColliderDesc bd;
        bd.shape = ColliderShape::Sphere(0.5f);
        bd.body = body_;
        world_.CreateCollider(bd);
        for (Collider* c : planet->GetComponentsInChildren<Collider>()) {
            ColliderDesc d;
            d.shape = c->MakeShape();
            d.center = c->Center();
            d.isTrigger = c->IsTrigger();
            d.position = c->GetTransform().Position();
            d.rotation = c->GetTransform().Rotation();
            d.scale = c->GetTransform().LossyScale();
            standalone_.emplace_back(world_.CreateCollider(d), d);
        }
        planetCollidersAll_ = planet->GetComponentsInChildren<Collider>(true).size();
    }
    void Step() {
        // The planet turns: every collider gets a new pose, then one step.
        angle_ += 0.4f;
        const glm::quat q = glm::angleAxis(glm::radians(angle_), glm::vec3(1, 0, 0));
        for (auto& [id, d] : standalone_) world_.SetColliderPose(id, q * d.position, q * d.rotation, d.scale, true);
        world_.AddForce(body_, {0, -0.5f, 0});
        world_.Step(0.02f);
    }
    size_t Colliders() const { return standalone_.size(); }
    size_t PlanetCollidersAll() const { return planetCollidersAll_; }

private:
    PhysicsWorld world_;
    BodyId body_;
    std::vector<std::pair<ColliderId, ColliderDesc>> standalone_;
    size_t planetCollidersAll_ = 0;
    float angle_ = 0;
};

void BM_RunFrame(benchmark::State& state) {
    RunWorld run;
    for (auto _ : state) {
        run.Frame();
        if (run.Over()) {
            state.PauseTiming();
            run.Restart();
            state.ResumeTiming();
        }
    }
    state.SetLabel("share of a 60 fps frame: time / " + std::to_string(static_cast<int>(kBudgetUs)) + " us");
}

void BM_BareBullet(benchmark::State& state) {
    RunWorld run;
    BareWorld bare(run.World());
    for (auto _ : state) bare.Step();
    state.counters["colliders"] = static_cast<double>(bare.Colliders());
    state.counters["planet_colliders_all"] = static_cast<double>(bare.PlanetCollidersAll());
    state.counters["scene_colliders"] =
        static_cast<double>(run.World().GetScene().System<PhysicsSystem>().World().ColliderCount());
    state.SetLabel("one step; a 60 fps frame holds " + std::to_string(kStepsPerFrame).substr(0, 4) + " of them");
}
}  // namespace

BENCHMARK(BM_RunFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareBullet)->Unit(benchmark::kMicrosecond);

namespace {
double ThreadCpuUs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e6 + ts.tv_nsec / 1e3;
}

// The value a share q (0..1) of the sorted values lies under, between neighbours.
double Quantile(std::vector<double> v, double q) {
    std::sort(v.begin(), v.end());
    const double at = q * static_cast<double>(v.size() - 1);
    const size_t lo = static_cast<size_t>(at);
    const size_t hi = std::min(lo + 1, v.size() - 1);
    return v[lo] + (v[hi] - v[lo]) * (at - static_cast<double>(lo));
}
double Median(const std::vector<double>& v) { return Quantile(v, 0.5); }

// The ratio itself, measured in pairs: both worlds live side by side and take
// turns in short rounds (a few milliseconds each), so whatever else the
// machine does falls on both alike; the two benchmarks above run seconds
// apart and their ratio swings with the machine's load.
struct Paired {
    double runFrameUs, bareStepUs, ratio;
    double ratioLow, ratioHigh;  // the middle half of the rounds' ratios
    int rounds;
};

Paired MeasurePaired(int rounds) {
    constexpr int kFrames = 240;  // 200 steps of the run
    constexpr int kSteps = 200;
    RunWorld run;
    BareWorld bare(run.World());
    for (int i = 0; i < kFrames; ++i) run.Frame();  // warm both up
    for (int i = 0; i < kSteps; ++i) bare.Step();
    std::vector<double> runUs, bareUs, ratios;
    for (int r = 0; r < rounds; ++r) {
        double runTime = 0, bareTime = 0;
        auto timeRun = [&] {
            double t0 = ThreadCpuUs();
            for (int i = 0; i < kFrames; ++i) {
                run.Frame();
                if (run.Over()) {
                    runTime += ThreadCpuUs() - t0;
                    run.Restart();
                    t0 = ThreadCpuUs();
                }
            }
            runTime += ThreadCpuUs() - t0;
        };
        auto timeBare = [&] {
            const double t0 = ThreadCpuUs();
            for (int i = 0; i < kSteps; ++i) bare.Step();
            bareTime = ThreadCpuUs() - t0;
        };
        if (r % 2 == 0) {
            timeRun();
            timeBare();
        } else {
            timeBare();
            timeRun();
        }
        runUs.push_back(runTime / kFrames);
        bareUs.push_back(bareTime / kSteps);
        ratios.push_back(runUs.back() / (bareUs.back() * kStepsPerFrame));
    }
    return {Median(runUs), Median(bareUs), Median(ratios), Quantile(ratios, 0.25), Quantile(ratios, 0.75), rounds};
}

// Instruction counts, which no other load on the machine changes:
//   valgrind --tool=callgrind --collect-atstart=no --toggle-collect='*CountedRunFrame*' run_bench --count_frames=N
// (and the same with CountedBareStep) counts only inside these two, so
// start-up, warm-up and restarts stay out; scripts/bench divides by the
// frames and steps this prints.
[[gnu::noinline]] void CountedRunFrame(RunWorld& run) { run.Frame(); }
[[gnu::noinline]] void CountedBareStep(BareWorld& bare) { bare.Step(); }

void Count(int frames) {
    RunWorld run;
    BareWorld bare(run.World());
    for (int i = 0; i < 240; ++i) run.Frame();  // the same warm-up as the paired rounds
    for (int i = 0; i < 200; ++i) bare.Step();
    for (int i = 0; i < frames; ++i) {
        CountedRunFrame(run);
        if (run.Over()) run.Restart();
    }
    const int steps = static_cast<int>(frames * kStepsPerFrame + 0.5);
    for (int i = 0; i < steps; ++i) CountedBareStep(bare);
    std::printf("counted %d run frames, %d bare world steps (%.2f steps a frame)\n", frames, steps, kStepsPerFrame);
}

// The usual console output, plus the two CPU times kept for the ratio.
class RatioReporter final : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            if (r.run_type != Run::RT_Iteration && r.aggregate_name != "median") continue;
            const std::string name = r.benchmark_name();
            const double us = r.GetAdjustedCPUTime();
            if (name.rfind("BM_RunFrame", 0) == 0) run = us;
            if (name.rfind("BM_BareBullet", 0) == 0) bare = us;
        }
    }
    double run = 0, bare = 0;
};
}  // namespace

int main(int argc, char** argv) {
    // Our own flags, taken out before Google Benchmark reads the rest:
    // --paired_rounds=N (default 100; 0 leaves the paired measurement out),
    // --count_frames=N (only the frames counted for callgrind, no timing).
    int rounds = 100, countFrames = 0;
    int kept = 1;
    for (int i = 1; i < argc; ++i)
        if (std::sscanf(argv[i], "--paired_rounds=%d", &rounds) != 1 &&
            std::sscanf(argv[i], "--count_frames=%d", &countFrames) != 1)
            argv[kept++] = argv[i];
    argc = kept;
    const Densest& d = DensestLevel();
    std::printf("densest level: %s %d (%zu colliders on its planet)\n", d.biome.c_str(), d.level + 1, d.colliders);
    if (countFrames > 0) {
        Count(countFrames);
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    if (reporter.run > 0 && reporter.bare > 0) {
        const double bareFrame = reporter.bare * kStepsPerFrame;
        std::printf("separately: run frame %.1f us, bare world step %.1f us: ratio %.2f\n", reporter.run,
                    reporter.bare, reporter.run / bareFrame);
    }
    if (rounds > 0) {
        // Our frame against the bare world's frame: its step times the steps a frame holds.
        const Paired p = MeasurePaired(rounds);
        std::printf("run frame %.1f us, bare world frame %.1f us (step %.1f us x %.2f): ratio %.2f, middle half %.2f-%.2f "
                    "(%d paired rounds)\n",
                    p.runFrameUs, p.bareStepUs * kStepsPerFrame, p.bareStepUs, kStepsPerFrame, p.ratio, p.ratioLow,
                    p.ratioHigh, p.rounds);
    }
    return 0;
}
