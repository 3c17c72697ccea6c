#pragma once
// The engine's public face to the game: what the game plugs into the app.
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

class Scene;
class FrameLoop;

// What the game adds to the engine: its component types, its parts of the
// state dump, the run state for scripts and a pilot for --autoplay.
struct GameHooks {
    std::function<void()> registerTypes;
    // Reads the game's own content tables before the scene loads; a message
    // instead of "" stops the start-up with it.
    std::function<std::string(const std::string& contentDir)> loadContent;
    std::function<void(nlohmann::json& dump)> fillDump;
    std::function<std::optional<bool>()> isPlaying;
    // Called at the start of each frame with --autoplay; the pilot may look
    // ahead on copies of the scene and the frame loop.
    std::function<void(Scene&, const FrameLoop&)> autopilotFrame;
    // --level BIOME:N: start a run of that level at once (screenshots, tries).
    std::function<bool(const std::string& biome, int level)> startLevel;
    // --replay FILE: play the recorded run in it; "" or why it cannot be
    // played. With quitAtEnd the game quits once the run has ended.
    std::function<std::string(const std::string& path, bool quitAtEnd)> startReplay;
    // The game's own exit code at the end (0 unless it has a failure to report).
    std::function<int()> exitCode;
    // --export FILE / --import FILE, before any scene loads: "" when done, else why not.
    std::function<std::string(const std::string& file)> exportProgress;
    std::function<std::string(const std::string& file)> importProgress;
};
