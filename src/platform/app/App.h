#pragma once
// The executable's frame loop: options, services, the scene, automation,
// the state dump and the figures of --stats.
//
// One frame: read input -> fixed physics steps of 0.02 s for the elapsed
// time (each: OnPhysicsStep hooks, the physics step, contact callbacks) ->
// OnFrame hooks -> routines waiting for time or the next frame -> render ->
// routines waiting for the end of the frame -> deferred destruction.
#include <chrono>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/app/Automation.h"
#include "platform/app/FrameLoop.h"
#include "platform/app/FrameStats.h"
#include "platform/app/GameHooks.h"
#include "platform/app/Options.h"
#include "platform/io/AppPaths.h"

class Scene;
class Preferences;
class AudioDevice;
class Backend;

class App {
public:
    App(Options options, GameHooks hooks);
    ~App();

    // Returns the process exit code: 0, 1 for start-up failures, 3 for a
    // failed automation command.
    int Run();

    Scene& GetScene() { return *scene_; }
    const AppPaths& Paths() const { return paths_; }
    nlohmann::json Dump() const;
    bool WriteDump(const std::string& path) const;

    static std::chrono::steady_clock::time_point ProcessStart();

private:
    int MoveProgress();
    bool Start(std::string* error);
    void Frame(float dt, bool draw = true);
    void OverlayFrame(float dt);
    void PilotFrames(float dt);
    bool LoadSettings(std::string* error);
    void PrintStats() const;

    Options options_;
    GameHooks hooks_;
    AppPaths paths_;
    std::unique_ptr<Preferences> prefs_;
    std::unique_ptr<AudioDevice> audio_;
    std::unique_ptr<Backend> backend_;
    std::unique_ptr<Scene> scene_;
    std::unique_ptr<Automation> script_;
    FrameLoop loop_;
    double scriptClock_ = 0;  // runs on while an advertisement pauses the game
    double pilotClock_ = 0;   // real time not yet played as the pilot's frames

    // Fixed-size running figures: a long session never grows them.
    FrameStats logicStats_, physicsStats_, renderStats_, frameStats_;
    // Wall time from one presented frame to the next, everything in between
    // included (scripts, the pilot): what a player sees as a stall.
    FrameStats gapStats_;
    long drawnFrames_ = 0;  // frames the backend drew anew (the rest showed nothing new)
    long memoryAfterWarmUpKb_ = -1;  // peak resident memory once the game is under way
    double startupMs_ = -1;
    std::string levelBiome_;  // --level, started after the first frame
    int levelIndex_ = 0;
    int startExit_ = 1;  // exit code of a failed start: 1 content, 2 a bad flag
};
