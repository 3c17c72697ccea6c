#pragma once
// Plays a run as a player would, through one finger's sideways drags only,
// and plans those drags with the game's own physics: every candidate plan is
// played on a copy of the world as it stands (a forked copy of this process,
// stepped headless at 1/60 s through the real frame loop), and the plan that
// does best is then played for real. The copies start from the exact state of
// the world — Bullet, routines, the random generator, meteors included — so a
// plan that wins on a copy wins for real, and the same seed gives the same
// plans. `--autoplay` and `levelcheck` both use it.
#include <cstdint>
#include <glm/vec2.hpp>
#include <vector>

class Scene;
class FrameLoop;

// One finger steering at a rate (steering units: pixels of a 1080-wide screen
// per 1/60 s, + is right; see PlanetControl::SteeringUnits): it slides
// sideways at that rate, twitches vertically to hold a rate of 0 (a finger
// that rests keeps the last drag's rate), and lifts and goes down again on the
// far side when it runs out of screen.
class Steering {
public:
    void Apply(float rate);  // queues this frame's finger events
    void Release();

private:
    bool down_ = false;
    glm::vec2 pos_{0};
    float twitch_ = 1;
};

struct RunOutcome {
    bool ended = false;  // won or lost within the time allowed
    bool won = false;
    int stars = 0;
    float distance = 0;  // the run's distance counter at the end
    float time = 0;      // seconds of play
    int coins = 0;
    float trapped = 0;   // longest stretch of bouncing without a break, seconds
    float closest = 1e9f;  // the nearest the ball came to the hole
};

class Pilot {
public:
    static constexpr float kFrame = 1.0f / 60.0f;
    static constexpr float kStep = 0.25f;  // seconds one plan entry lasts
    static constexpr float kLimit = 60.0f;  // a run not ended by then counts as not won
    using Plan = std::vector<float>;       // steering rate per step; 0 after the last

    // Plays `plan` in this world from where it stands until the run ends or
    // `limit` seconds of play pass. The game must be playing. An empty plan
    // keeps the hands off the screen.
    static RunOutcome Play(Scene& scene, FrameLoop& loop, Steering& finger, const Plan& plan, float limit = kLimit);
    // Plays each plan on its own copy of the world, up to `jobs` at a time;
    // this world does not move. A copy that fails gives an outcome not ended.
    static std::vector<RunOutcome> TryAll(Scene& scene, const FrameLoop& loop, const Steering& finger,
                                          const std::vector<Plan>& plans, int jobs, float limit = kLimit);
    // Searches for a plan that wins the run as it stands with as many stars as
    // it can find; `best` gets the plan's outcome. Deterministic for a seed.
    static Plan Search(Scene& scene, const FrameLoop& loop, const Steering& finger, uint64_t seed, int jobs,
                       RunOutcome* best = nullptr);

    // A random thumb: holds a random rate (a quarter of the time none) for a
    // random 0.25 to 1.5 s, over and over, for `seconds`.
    static Plan RandomPlan(uint64_t& rng, float seconds = kLimit);
    // Higher is better: wins first, then stars, then a quick run with coins;
    // among the rest, the ones that came nearest to the hole.
    static double Score(const RunOutcome& o);
    // How many copies to run at once: the cores the machine has, at most 8.
    static int DefaultJobs();

    // The first thing a forked copy does (`parent`: the original's process
    // id): it dies with the original, never calls into the window's GL
    // context nor the sound device (both belong to the original), changes no
    // file (saves and preferences live on in its memory only), and keeps its
    // log to itself. Only plays the game headless after that.
    static void EnterCopy(long parent);
};
