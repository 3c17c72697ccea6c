#include "game/RunRecorder.h"

#include <cctype>
#include <cstdio>

#include "common/Worlds.h"
#include "persistence/DataStream.h"
#include "platform/app/FrameLoop.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/io/Application.h"
#include "platform/io/File.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"

namespace {
// A replay file larger than this is not one the game wrote.
constexpr size_t kMaxFileBytes = 16u * 1024u * 1024u;
constexpr size_t kMaxRecordedFrames = 60 * 60 * 30;

struct State {
    // Recording.
    bool recording = false;
    Replay run;
    std::optional<Replay> last;
    // Playing back.
    bool playing = false;
    bool started = false;       // the played run has begun
    bool pendingStart = false;  // begins in the next frame's tap
    bool ended = false;
    bool quitAtEnd = false;
    Replay replay;
    size_t next = 0;  // the next frame to play
    std::function<void()> start;
    int exitCode = 0;
    float tapPhase = 0;  // the physics phase as this frame's tap found it
    double runSeconds = 0;  // the frame times taken into the run (recorded or played) so far
};
State& S() {
    static State s;
    return s;
}

std::string Describe(const Replay& r) {
    char b[160];
    std::snprintf(b, sizeof b, "%s %d %s, %d star%s, %.2f m, %d coin%s, frame %d", r.world.c_str(), r.level + 1,
                  r.won ? "won" : "lost", r.stars, r.stars == 1 ? "" : "s", static_cast<double>(r.distance), r.coins,
                  r.coins == 1 ? "" : "s", r.endFrame);
    return b;
}

void Report(const std::string& line) {
    std::printf("replay: %s\n", line.c_str());
    std::fflush(stdout);
    Log::Info("replay: " + line);
}

void FinishPlayback() {
    State& s = S();
    s.playing = false;
    s.start = nullptr;
    // Keys the replay held must not stay held for the player.
    Input::Reset();
    if (s.quitAtEnd) Application::quitRequested = true;
}

}  // namespace

std::optional<glm::vec3> RunRecorder::BallOnPlanet() {
    Scene* scene = Scene::Current();
    SceneObject* ball = scene ? scene->Find("Player") : nullptr;
    SceneObject* planet = scene ? scene->FindWithTag("Planet") : nullptr;
    if (!ball || !planet) return std::nullopt;
    return planet->GetTransform().InverseTransformPoint(ball->GetTransform().Position());
}

namespace {
// Keeps an unreadable best run aside under a name of its own, as the saves are.
void KeepAside(const std::string& path) {
    std::string target = path + ".damaged";
    for (int n = 1; File::Exists(target) && n < 1000; ++n) target = path + ".damaged." + std::to_string(n);
    std::string err = "every name for a kept copy is taken";
    if (!File::Exists(target) && File::Rename(path, target, &err))
        Log::Error("kept the unreadable best run aside as " + target);
    else
        Log::Error("could not keep the unreadable best run " + path + " aside: " + err);
}

float Tap(FrameLoop& loop, float dt) {
    State& s = S();
    if (s.playing) {
        if (s.pendingStart) {
            s.pendingStart = false;
            loop.PhysicsPhase(s.replay.phase);
            // Where the button that began the recorded run acted.
            FrameLoop::AtBegin([] {
                if (S().start) S().start();
            });
            return s.replay.startDt;
        }
        if (!s.started) return dt;
        if (s.next == 0 && !s.replay.startInFrame) loop.PhysicsPhase(s.replay.phase);
        if (s.next < s.replay.frames.size()) {
            const ReplayFrame& f = s.replay.frames[s.next++];
            Input::ReplaceFrame(f.input);
            s.runSeconds += f.dt;
            return f.dt;
        }
        if (!s.ended) {
            Report("the run did not end within its " + std::to_string(s.replay.frames.size()) +
                   " frames; recorded: " + Describe(s.replay));
            s.exitCode = 1;
        }
        FinishPlayback();
        return dt;
    }
    s.tapPhase = loop.PhysicsPhase();
    if (s.recording) {
        // A run begun between two frames starts from the phase this frame found.
        if (s.run.frames.empty() && !s.run.startInFrame) s.run.phase = s.tapPhase;
        if (s.run.frames.size() >= kMaxRecordedFrames) {
            s.recording = false;  // a run left standing: nothing worth keeping
            s.run.frames.clear();
            return dt;
        }
        // The ball's place on the planet as the last frame left it, for a ghost of this run.
        if (s.run.frames.size() % Replay::kPathStep == 0)
            s.run.path.push_back(
                RunRecorder::BallOnPlanet().value_or(s.run.path.empty() ? glm::vec3(0) : s.run.path.back()));
        s.run.frames.push_back({dt, Input::CurrentFrame()});
        s.runSeconds += dt;
    }
    return dt;
}

std::string SafeName(const std::string& world) {
    std::string n;
    for (char c : world) n += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return n;
}

void KeepIfBetter(const Replay& r) {
    if (!r.won || File::ChangesRefused()) return;
    const std::optional<Replay> best = RunRecorder::Best(r.world, r.level);
    // A best run of content since changed is beaten by any win.
    if (best && best->content == r.content && !Replay::Better(r, *best)) return;
    const std::string path = RunRecorder::BestPath(r.world, r.level);
    std::string err;
    if (!File::WriteAtomic(path, r.Write(), &err)) Log::Error("could not keep the best run of " + r.world + " " +
                                                              std::to_string(r.level + 1) + ": " + err);
}
}  // namespace

void RunRecorder::Install() { FrameLoop::SetTap(Tap); }

uint32_t RunRecorder::BeginRun(const std::string& world, int level) {
    State& s = S();
    s.runSeconds = 0;
    if (s.playing) {
        s.started = true;
        return s.replay.seed;
    }
    s.run = Replay{};
    s.run.world = world;
    s.run.level = level;
    s.run.content = Replay::Fingerprint(world, level);
    // Drawn from the game's own sequence, so the process seed still decides everything.
    s.run.seed = static_cast<uint32_t>(Random::Range(0, 0x7FFFFFFF));
    // A minute of frames ahead, so a run seldom grows its lists while it plays.
    s.run.frames.reserve(60 * 60);
    s.run.path.reserve(60 * 60 / Replay::kPathStep + 1);
    s.run.startInFrame = FrameLoop::Stepping();
    s.run.startDt = s.run.startInFrame ? Time::DeltaTime() : 0.0f;
    // Begun in a frame, the run starts from the phase that frame's tap found
    // (nothing steps physics between the tap and the buttons).
    if (s.run.startInFrame) s.run.phase = s.tapPhase;
    s.recording = true;
    return s.run.seed;
}

void RunRecorder::EndRun(bool won, int stars, float distance, int coins) {
    State& s = S();
    if (s.playing) {
        if (!s.started || s.ended) return;
        s.ended = true;
        Replay got = s.replay;
        got.won = won;
        got.stars = stars;
        got.distance = distance;
        got.coins = coins;
        got.endFrame = static_cast<int>(s.next);
        const bool same = got.won == s.replay.won && got.stars == s.replay.stars &&
                          got.distance == s.replay.distance && got.coins == s.replay.coins &&
                          got.endFrame == s.replay.endFrame;
        Report(Describe(got) + (same ? " (as recorded)" : "; recorded: " + Describe(s.replay)));
        if (!same) s.exitCode = 1;
        FinishPlayback();
        return;
    }
    if (!s.recording) return;
    s.recording = false;
    s.run.won = won;
    s.run.stars = stars;
    s.run.distance = distance;
    s.run.coins = coins;
    s.run.endFrame = static_cast<int>(s.run.frames.size());
    s.last = s.run;
}

void RunRecorder::KeepBest() {
    const State& s = S();
    if (!s.playing && s.last) KeepIfBetter(*s.last);
}

std::string RunRecorder::BestPath(const std::string& world, int level) {
    return DataStream::PathForDocumentsFile("Best_" + SafeName(world) + "_" + std::to_string(level + 1) + ".replay");
}

std::optional<Replay> RunRecorder::Best(const std::string& world, int level) {
    const std::string path = BestPath(world, level);
    if (!File::Exists(path)) return std::nullopt;
    std::string err;
    if (const auto text = File::ReadText(path, &err, kMaxFileBytes)) {
        if (auto r = Replay::Parse(*text, &err)) {
            if (r->world == world && r->level == level) return r;
            err = "it is a run of " + r->world + " " + std::to_string(r->level + 1);
        }
    }
    Log::Error("the best run " + path + " cannot be read: " + err);
    KeepAside(path);
    return std::nullopt;
}

const std::optional<Replay>& RunRecorder::LastRun() { return S().last; }

std::string RunRecorder::Load(const std::string& path, Replay& out) {
    std::string err;
    const auto text = File::ReadText(path, &err, kMaxFileBytes);
    if (!text) return "cannot read " + path + (err.empty() ? "" : ": " + err);
    auto r = Replay::Parse(*text, &err);
    if (!r) return path + " is not a replay this game can play: " + err;
    out = std::move(*r);
    return "";
}

std::string RunRecorder::Play(const Replay& replay, std::function<void()> start, bool quitAtEnd) {
    const World* w = Worlds::Find(replay.world);
    if (!w || replay.level < 0 || static_cast<size_t>(replay.level) >= w->levels.size())
        return "the replay is of " + replay.world + " " + std::to_string(replay.level + 1) +
               ", a level this game does not have";
    const uint64_t now = Replay::Fingerprint(replay.world, replay.level);
    if (now != replay.content) {
        char b[96];
        std::snprintf(b, sizeof b, "(recorded on content %016llx, the level is now %016llx)",
                      static_cast<unsigned long long>(replay.content), static_cast<unsigned long long>(now));
        return "the replay was recorded on another version of " + replay.world + " " +
               std::to_string(replay.level + 1) + " and cannot be played " + b;
    }
    State& s = S();
    s.recording = false;
    s.replay = replay;
    s.playing = true;
    s.started = s.ended = false;
    s.next = 0;
    s.quitAtEnd = quitAtEnd;
    s.start = std::move(start);
    s.exitCode = 0;
    Report("playing " + replay.world + " " + std::to_string(replay.level + 1));
    if (replay.startInFrame) {
        s.pendingStart = true;
    } else {
        s.pendingStart = false;
        if (s.start) s.start();
    }
    return "";
}

bool RunRecorder::Playing() { return S().playing; }

int RunRecorder::PlaybackExitCode() { return S().exitCode; }

void RunRecorder::Reset() { S() = State{}; }

double RunRecorder::RunSeconds() { return S().runSeconds; }
