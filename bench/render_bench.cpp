// Whole frames with drawing, at a phone's 1080 x 1920, on a hidden window:
// a run of the densest level and the main menu. Beside the time, what the
// frame costs the GPU side (draw calls, triangles) and how many heap
// allocations the draw path makes once warm (it should make none).
#include <benchmark/benchmark.h>
#include <GLES3/gl3.h>
#include <stdlib.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>

#include "BenchWorld.h"
#include "platform/app/SceneRenderer.h"
#include "platform/render/GlWindow.h"
#include "platform/render/Renderer.h"

// Counting allocator: only the main thread's allocations while the flag is
// up, so Mesa's worker threads and the game's logic stay out of the figure.
namespace {
thread_local bool t_counting = false;
std::atomic<long> g_allocs{0};

void* Allocate(std::size_t n) {
    if (t_counting) g_allocs.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* AllocateAligned(std::size_t n, std::align_val_t a) {
    if (t_counting) g_allocs.fetch_add(1, std::memory_order_relaxed);
    const std::size_t align = static_cast<std::size_t>(a);
    // aligned_alloc wants the size to be a multiple of the alignment.
    const std::size_t size = (n + align - 1) / align * align;
    if (void* p = std::aligned_alloc(align, size ? size : align)) return p;
    throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t n) { return Allocate(n); }
void* operator new[](std::size_t n) { return Allocate(n); }
void* operator new(std::size_t n, std::align_val_t a) { return AllocateAligned(n, a); }
void* operator new[](std::size_t n, std::align_val_t a) { return AllocateAligned(n, a); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

namespace {
constexpr int kWidth = 1080, kHeight = 1920;
// Frames drawn before timing starts: shader variants get compiled, textures
// uploaded and every queue reaches its working size.
constexpr int kWarmUpFrames = 30;
constexpr float kDt = 1.0f / 60.0f;

// The window, the renderer and the game, in the order they must be torn down.
struct RenderRig {
    std::unique_ptr<GlWindow> window;
    std::unique_ptr<Renderer> renderer;
    std::unique_ptr<SceneRenderer> scene;
    std::unique_ptr<BenchWorld> world;
    std::string error;
    long allocs = 0;  // during draws since the last Reset

    bool Open() {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);  // a display chosen by the caller wins
        GlWindowOptions o;
        o.width = kWidth;
        o.height = kHeight;
        o.hidden = true;
        o.resizable = false;
        o.vsync = false;
        window = GlWindow::Create(o, &error);
        if (!window) return false;
        renderer = std::make_unique<Renderer>();
        if (!renderer->Init(&error)) return false;
        scene = std::make_unique<SceneRenderer>(*renderer);
        Screen::SetWhole(kWidth, kHeight);
        world = std::make_unique<BenchWorld>(false);  // real textures, decoded
        return true;
    }
    ~RenderRig() {
        world.reset();
        scene.reset();
        renderer.reset();
        window.reset();
    }

    // One frame of the game, drawn; only the drawing counts allocations.
    FrameTiming Frame() {
        return world->Loop().Step(world->GetScene(), kDt, [this] {
            const long before = g_allocs.load(std::memory_order_relaxed);
            t_counting = true;
            scene->Draw(world->GetScene(), kWidth, kHeight);
            t_counting = false;
            allocs += g_allocs.load(std::memory_order_relaxed) - before;
            glFinish();  // the GPU's work belongs to the frame
        });
    }
};

void Report(benchmark::State& state, RenderRig& rig, double renderMs, long frames, const std::string& what) {
    const RenderStats& s = rig.renderer->Stats();
    state.counters["draw_calls"] = s.drawCalls;
    state.counters["triangles"] = s.triangles;
    state.counters["batches"] = s.instancedBatches;
    state.counters["allocs_per_frame"] = frames ? static_cast<double>(rig.allocs) / frames : 0.0;
    state.counters["draw_ms"] = frames ? renderMs / frames : 0.0;
    state.SetLabel(what + "; Mesa software renderer (" + rig.window->DriverName() +
                   "): the times are a CPU rasterising, not a phone's GPU");
}

void BM_RunFrameDrawn(benchmark::State& state) {
    RenderRig rig;
    if (!rig.Open()) {
        state.SkipWithError(("no GL context: " + rig.error).c_str());
        return;
    }
    rig.world->StartRun("Racing", 8);  // the densest level
    GameManager* gm = GameManager::Instance();
    for (int i = 0; i < kWarmUpFrames; ++i) rig.Frame();
    rig.allocs = 0;
    double renderMs = 0;
    long frames = 0, restarts = 0;
    for (auto _ : state) {
        renderMs += rig.Frame().render;
        ++frames;
        if (!gm->IsPlaying()) {
            // Nobody steers: when the ball is lost, start over so every frame is a run.
            state.PauseTiming();
            rig.world->StartRun("Racing", 8);
            ++restarts;
            state.ResumeTiming();
        }
    }
    Report(state, rig, renderMs, frames, "Racing 9, mid-run");
    state.counters["restarts"] = static_cast<double>(restarts);
}

void BM_MenuFrameDrawn(benchmark::State& state) {
    RenderRig rig;
    if (!rig.Open()) {
        state.SkipWithError(("no GL context: " + rig.error).c_str());
        return;
    }
    // A first launch opens the tutorial over the menu; the player has closed it.
    if (SceneObject* tutorial = rig.world->GetScene().Find("Tutorial")) tutorial->SetActive(false);
    for (int i = 0; i < kWarmUpFrames; ++i) rig.Frame();
    rig.allocs = 0;
    double renderMs = 0;
    long frames = 0;
    for (auto _ : state) {
        renderMs += rig.Frame().render;
        ++frames;
    }
    Report(state, rig, renderMs, frames, "main menu over its background");
}
}  // namespace

// A fixed count: each run builds a window and loads the whole game once.
BENCHMARK(BM_RunFrameDrawn)->Unit(benchmark::kMillisecond)->Iterations(300);
BENCHMARK(BM_MenuFrameDrawn)->Unit(benchmark::kMillisecond)->Iterations(300);
BENCHMARK_MAIN();
