// One headless frame of a run on a full level (game logic and physics),
// beside a plain Bullet world stepping the same colliders, all of them moved
// every step: the ratio says what our layers and their shortcuts come to.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <memory>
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

// The same colliders as the active level in a plain Bullet world, built the
// way Bullet's own examples build one: a dynamic sphere for the ball and a
// kinematic body (through a motion state) for every collider of the planet.
// Each step the planet turns and every one of those bodies gets its new pose,
// then one step: what a game on bare Bullet would do, with none of our layers
// (not even PhysicsWorld) in between.
class BareWorld {
public:
    explicit BareWorld(BenchWorld& w)
        : dispatcher_(&config_), world_(&dispatcher_, &broadphase_, &solver_, &config_) {
        world_.setGravity(btVector3(0, 0, 0));
        SceneObject* planet = w.GetScene().FindWithTag("Planet");
        ballShape_ = std::make_unique<btSphereShape>(0.5);
        btVector3 inertia;
        ballShape_->calculateLocalInertia(1.0, inertia);
        ballMotion_ = std::make_unique<btDefaultMotionState>(btTransform(btQuaternion::getIdentity(), btVector3(0, 6.5, 0)));
        ball_ = std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(1.0, ballMotion_.get(), ballShape_.get(), inertia));
        ball_->setAngularFactor(0.0);
        ball_->setActivationState(DISABLE_DEACTIVATION);
        world_.addRigidBody(ball_.get());
        for (Collider* c : planet->GetComponentsInChildren<Collider>()) {
            Kinematic k;
            const glm::vec3 s = glm::abs(c->GetTransform().LossyScale());
            const ColliderShape shape = c->MakeShape();
            switch (shape.type) {
            case ShapeType::Box: k.shape = std::make_unique<btBoxShape>(Bt(shape.halfExtents * s)); break;
            case ShapeType::Capsule: {
                const float across = std::max({s.x, s.y, s.z});
                const float r = shape.radius * across;
                const float h = std::max(0.0f, shape.height * across - 2.0f * r);
                if (shape.axis == CapsuleAxis::X) k.shape = std::make_unique<btCapsuleShapeX>(r, h);
                else if (shape.axis == CapsuleAxis::Z) k.shape = std::make_unique<btCapsuleShapeZ>(r, h);
                else k.shape = std::make_unique<btCapsuleShape>(r, h);
                break;
            }
            case ShapeType::Sphere:
            default: k.shape = std::make_unique<btSphereShape>(shape.radius * std::max({s.x, s.y, s.z})); break;
            }
            k.position = c->GetTransform().Position() + c->GetTransform().Rotation() * (c->Center() * s);
            k.rotation = c->GetTransform().Rotation();
            k.motion = std::make_unique<btDefaultMotionState>(Pose(glm::quat(1, 0, 0, 0), k));
            k.body = std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(0.0, k.motion.get(), k.shape.get()));
            int flags = k.body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT;
            if (c->IsTrigger()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
            k.body->setCollisionFlags(flags);
            k.body->setActivationState(DISABLE_DEACTIVATION);
            world_.addRigidBody(k.body.get());
            kinematic_.push_back(std::move(k));
        }
        planetCollidersAll_ = planet->GetComponentsInChildren<Collider>(true).size();
    }
    ~BareWorld() {
        for (Kinematic& k : kinematic_) world_.removeRigidBody(k.body.get());
        world_.removeRigidBody(ball_.get());
    }
    void Step() {
        // The planet turns: every collider gets a new pose, then one step.
        angle_ += 0.4f;
        const glm::quat q = glm::angleAxis(glm::radians(angle_), glm::vec3(1, 0, 0));
        for (Kinematic& k : kinematic_) k.motion->setWorldTransform(Pose(q, k));
        ball_->applyCentralForce(btVector3(0, -0.5, 0));
        world_.stepSimulation(0.02f, 0, 0.02f);
    }
    size_t Colliders() const { return kinematic_.size(); }
    size_t PlanetCollidersAll() const { return planetCollidersAll_; }

private:
    struct Kinematic {
        std::unique_ptr<btCollisionShape> shape;
        std::unique_ptr<btDefaultMotionState> motion;
        std::unique_ptr<btRigidBody> body;
        glm::vec3 position{0.0f};
        glm::quat rotation{1, 0, 0, 0};
    };
    static btVector3 Bt(glm::vec3 v) { return btVector3(v.x, v.y, v.z); }
    static btTransform Pose(glm::quat q, const Kinematic& k) {
        const glm::quat r = q * k.rotation;
        return btTransform(btQuaternion(r.x, r.y, r.z, r.w), Bt(q * k.position));
    }

    btDefaultCollisionConfiguration config_;
    btCollisionDispatcher dispatcher_;
    btDbvtBroadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    btDiscreteDynamicsWorld world_;
    std::unique_ptr<btCollisionShape> ballShape_;
    std::unique_ptr<btDefaultMotionState> ballMotion_;
    std::unique_ptr<btRigidBody> ball_;
    std::vector<Kinematic> kinematic_;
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
