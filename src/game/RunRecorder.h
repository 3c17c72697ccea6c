#pragma once
// Records every run as a Replay, keeps the best run of each level beside the
// save files, and plays a replay back (--replay). It sits on the frame loop's
// tap (FrameLoop::SetTap): each frame that plays, it takes the frame's time and
// input into the run being recorded, or, playing back, puts the recorded ones
// in their place.
//
// A run starts with GameManager::StartGame, which seeds the random numbers
// with the seed given here, and ends with its first FinishGame. A run that
// goes on after a second chance is not kept: the advertisement in between
// cannot be played back.
#include <functional>
#include <optional>
#include <string>

#include "game/Replay.h"

class RunRecorder {
public:
    // Hangs the recorder on the frame loop; once per process.
    static void Install();

    // The run starts (the level and world are the run manager's current
    // ones): the seed for its random numbers. Playing back, the replay's.
    static uint32_t BeginRun(const std::string& world, int level);
    // The run has ended, won or lost, with these counters.
    static void EndRun(bool won, int stars, float distance, int coins);
    // The run that just ended was won and credited (not left in the moment
    // after the hole): it is kept if it is the level's best.
    static void KeepBest();

    // The best run kept for a level, if any (whatever content it was played on).
    static std::optional<Replay> Best(const std::string& world, int level);
    // Where the best run of a level is kept.
    static std::string BestPath(const std::string& world, int level);
    // The last run recorded to its end (for tests and the tools).
    static const std::optional<Replay>& LastRun();

    // Plays `replay` back: refuses (with the reason) a replay whose level is
    // unknown or whose content fingerprint differs from the level's now.
    // `start` starts a run of the replay's level as the Play button does.
    // With quitAtEnd the game quits once the run has ended.
    static std::string Play(const Replay& replay, std::function<void()> start, bool quitAtEnd);
    // Reads a replay file for Play: "" or why it cannot be played.
    static std::string Load(const std::string& path, Replay& out);
    static bool Playing();
    // 0 while nothing was played back or the playback ended as recorded; 1
    // when it ended otherwise.
    static int PlaybackExitCode();

    // Game time played since the run began, over the frames RunFrames counts.
    static double RunSeconds();
    // The ball's place in the active planet's own space, if both are there.
    static std::optional<glm::vec3> BallOnPlanet();

    static void Reset();  // for tests
};
