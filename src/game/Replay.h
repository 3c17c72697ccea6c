#pragma once
// A recorded run: the level it was played on, the seed its random numbers
// started from, and what the game read in every frame (the frame time, the
// touches, the keys, the stick). Runs are deterministic for these, so playing
// the frames back rolls the same ball to the same end. The file format is
// plain text, described in docs/replays.md.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/input/Input.h"

struct ReplayFrame {
    float dt = 0;
    InputFrame input;
    bool operator==(const ReplayFrame&) const = default;
};

struct Replay {
    static constexpr int kVersion = 1;

    std::string world;
    int level = 0;         // 0 to 8
    uint64_t content = 0;  // Replay::Fingerprint of the level when it was played
    uint32_t seed = 0;
    // The run was started inside a frame (a button press), whose time then
    // still ran for the start: startDt. Otherwise between two frames.
    bool startInFrame = false;
    float startDt = 0;
    float phase = 0;  // the frame loop's physics phase (FrameLoop::PhysicsPhase) at the start

    // How it ended, as recorded.
    bool won = false;
    int stars = 0;
    float distance = 0;
    int coins = 0;
    int endFrame = 0;  // the frame (1 = the first after the start) in which the run ended

    std::vector<ReplayFrame> frames;

    // Where the ball was on the planet (in the planet's own space), every
    // kPathStep frames from the start: what a ghost of the run follows. Not
    // needed to play the run back.
    static constexpr int kPathStep = 4;
    std::vector<glm::vec3> path;
    // The ball's place on the planet `frame` frames into the run, between the
    // samples; nullopt without a path.
    std::optional<glm::vec3> PathAt(float frame) const;

    std::string Write() const;
    // nullopt with *error set for a file that is not a replay of this version.
    static std::optional<Replay> Parse(const std::string& text, std::string* error);

    // A fingerprint of everything a run of this level plays on: the world's
    // entry and the level's template. 0 for an unknown world or level.
    static uint64_t Fingerprint(const std::string& world, int level);
    // Whether `a` is a better run than `b`: more stars, and among runs of
    // equal stars the shorter one.
    static bool Better(const Replay& a, const Replay& b);
};
