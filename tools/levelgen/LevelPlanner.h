#pragma once
// Lays out one level of a biome on the (p, l) grid of the planet: the hole,
// a free corridor from the start to it, and around it one of a few layouts
// (gates across the way, a slalom through a wood, islands between pools, a
// ring road round a block), then loose obstacles elsewhere and coins.
#include <string>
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

// How a level's hazards stand along its corridor.
enum class Layout {
    Gates,     // rows across the way, their gap on the corridor
    Slalom,    // a wood on both sides of a corridor that swings hard from side to side
    Islands,   // pools on both sides and over the short cuts, few obstacles
    RingRoad,  // a block on the straight line; the corridor bows round it
};

struct LevelPlan {
    int level = 1;  // 1..9
    Layout layout = Layout::Gates;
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

    // Holes of the same level in any two worlds lie at least this far apart
    // (degrees seen from the centre), so no two worlds play alike.
    static constexpr double kHoleSpacing = 10.2;
    // From level 2 on a hole lies at least this far (degrees) to the side of
    // the unsteered path, out of the way of a ball left to roll.
    static constexpr double kOffThePath = 9;
    // Where the hole of a level lies; world is the world's place in the menu
    // (0 first). Level 1 lies on (or just beside) the unsteered path, levels
    // 2-6 farther along and off to a side, levels 7-9 round the far side of
    // the planet, so their quickest line is long. It does not depend on the
    // dice, so rerolling one world never moves another's holes.
    static Spot HoleSpot(int world, int level, const DriftPath& drift);
    static const char* Name(Layout l);
    static bool Parse(const std::string& name, Layout* out);

private:
    const BiomeStyle& style_;
    const std::vector<Kind>& kinds_;
    const SurfaceFrame& frame_;
    const DriftPath& drift_;
    int world_ = 0;  // place of the world in the menu: later worlds are harder
};
