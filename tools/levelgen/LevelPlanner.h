#pragma once
// Lays out one level of a biome on the (p, l) grid of the planet: the hole,
// a free corridor from the start to it that swings more as levels rise,
// gates of obstacles and traps across the way with their gap on the corridor,
// pools beside it, loose obstacles elsewhere and lines of coins along it.
#include <vector>

#include "BiomeCatalog.h"
#include "DriftPath.h"
#include "ObjectLibrary.h"
#include "SurfaceFrame.h"

struct Placement {
    size_t kind = 0;  // index into the kinds the planner was given
    Spot at;
    double yaw = 0;
    double spread = 1;     // scale across the surface (pools only)
    double footprint = 0;  // ground radius after scaling
};

struct LevelPlan {
    int level = 1;  // 1..9
    Spot hole;
    std::vector<Spot> corridor;  // centre line, one point per degree ahead
    std::vector<Placement> items;  // the hole among them
};

class LevelPlanner {
public:
    // Distances that every level keeps.
    static constexpr double kStartClear = 27;        // degrees around the start kept empty
    static constexpr double kCorridorHalf = 1.8;     // units: 3 ball widths plus room to steer
    static constexpr double kGap = 0.15;             // units between two objects
    static constexpr double kHoleClear = 1.2;        // units of free ground around the hole

    // `kinds` holds the biome's kinds followed by the common coin and hole.
    LevelPlanner(const BiomeStyle& style, const std::vector<Kind>& kinds, const SurfaceFrame& frame,
                 const DriftPath& drift);
    LevelPlan Plan(int level) const;

    // How far ahead the hole of a level lies, and how far to the side of the
    // unsteered line, degrees; world is the world's place in the menu (0 first).
    static double HoleAhead(int world, int level);
    static double HoleSide(int world, int level);

private:
    const BiomeStyle& style_;
    const std::vector<Kind>& kinds_;
    const SurfaceFrame& frame_;
    const DriftPath& drift_;
    int world_ = 0;  // place of the world in the menu: later worlds are harder
};
