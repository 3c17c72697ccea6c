// The engine loop with nothing to do: the cost of a frame of an idle scene,
// the floor under every game frame.
#include <benchmark/benchmark.h>

#include "platform/app/EngineSystems.h"
#include "platform/app/FrameLoop.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"

namespace {
struct Idle : Component {
    static void Describe(TypeInfo<Idle>&) {}
    void OnFrame() override { benchmark::DoNotOptimize(this); }
};

void BM_EmptyFrame(benchmark::State& state) {
    Log::SetEcho(false);
    EngineSystems::RegisterTypes();
    TypeRegistry::Register<Idle>("Idle");
    Scene scene;
    nlohmann::json objects = nlohmann::json::array();
    for (int i = 0; i < state.range(0); ++i)
        objects.push_back({{"name", "o" + std::to_string(i)}, {"components", {{{"type", "Idle"}}}}});
    scene.LoadJson({{"objects", objects}}, "bench.json");
    FrameLoop loop;
    for (auto _ : state) loop.Step(scene, 1.0f / 60.0f);
    state.SetLabel(std::to_string(state.range(0)) + " objects");
}
}  // namespace

BENCHMARK(BM_EmptyFrame)->Arg(0)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
