// One headless frame of a run on a full level (game logic and physics),
// beside a bare Bullet world stepping the same colliders: the overhead of
// our layers is the ratio of the two.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "BenchWorld.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsSystem.h"

namespace {
constexpr double kBudgetUs = 1e6 / 60.0;
// At 60 frames a second and 50 physics steps a second, a frame holds 5/6 of a step.
constexpr double kStepsPerFrame = 50.0 / 60.0;

void BM_RunFrame(benchmark::State& state) {
    BenchWorld w;
    w.StartRun("Racing", 8);  // the densest level
    int frames = 0;
    for (auto _ : state) {
        w.Loop().Step(w.GetScene(), 1.0f / 60.0f);
        if (++frames % 400 == 0 && !GameManager::Instance()->IsPlaying()) {
            state.PauseTiming();
            w.StartRun("Racing", 8);
            state.ResumeTiming();
        }
    }
    state.SetLabel("share of a 60 fps frame: time / " + std::to_string(static_cast<int>(kBudgetUs)) + " us");
}

void BM_BareBullet(benchmark::State& state) {
    // The same colliders as the active level, in a world of their own.
    BenchWorld w;
    w.StartRun("Racing", 8);
    PhysicsWorld bare;
    std::vector<std::pair<ColliderId, ColliderDesc>> standalone;
    SceneObject* planet = w.GetScene().FindWithTag("Planet");
    BodySettings ball;
    ball.useGravity = false;
    ball.freezeRotation = true;
    const BodyId body = bare.CreateBody(ball, {0, 6.5f, 0});
    ColliderDesc bd;
    bd.shape = ColliderShape::Sphere(0.5f);
    bd.body = body;
    bare.CreateCollider(bd);
    for (Collider* c : planet->GetComponentsInChildren<Collider>()) {
        ColliderDesc d;
        d.shape = c->MakeShape();
        d.center = c->Center();
        d.isTrigger = c->IsTrigger();
        d.position = c->GetTransform().Position();
        d.rotation = c->GetTransform().Rotation();
        d.scale = c->GetTransform().LossyScale();
        standalone.emplace_back(bare.CreateCollider(d), d);
    }
    float angle = 0;
    for (auto _ : state) {
        // The planet turns: every collider gets a new pose, then one step.
        angle += 0.4f;
        const glm::quat q = glm::angleAxis(glm::radians(angle), glm::vec3(1, 0, 0));
        for (auto& [id, d] : standalone) bare.SetColliderPose(id, q * d.position, q * d.rotation, d.scale, true);
        bare.AddForce(body, {0, -0.5f, 0});
        bare.Step(0.02f);
    }
    state.counters["colliders"] = static_cast<double>(standalone.size());
    state.counters["planet_colliders_all"] = static_cast<double>(planet->GetComponentsInChildren<Collider>(true).size());
    state.counters["scene_colliders"] = static_cast<double>(w.GetScene().System<PhysicsSystem>().World().ColliderCount());
    state.SetLabel("one step; a 60 fps frame holds " + std::to_string(kStepsPerFrame).substr(0, 4) + " of them");
}
}  // namespace

BENCHMARK(BM_RunFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareBullet)->Unit(benchmark::kMicrosecond);

namespace {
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
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    if (reporter.run > 0 && reporter.bare > 0) {
        // Our frame against the bare world's frame: its step times the steps a frame holds.
        const double bareFrame = reporter.bare * kStepsPerFrame;
        std::printf("run frame %.1f us, bare world frame %.1f us (step %.1f us x %.2f): ratio %.2f\n", reporter.run,
                    bareFrame, reporter.bare, kStepsPerFrame, reporter.run / bareFrame);
    }
    return 0;
}
