#pragma once
// Reads a planet template back from a content directory, the way the game
// will (copies of object templates expanded, their overrides applied), and
// checks that the level is sound and winnable. Used by levelgen after writing
// and by the tests on both fresh output and the committed, hand-edited files.
#include <string>
#include <vector>

#include "SurfaceFrame.h"

struct LevelReport {
    std::vector<std::string> problems;  // empty when the level is fine
    int obstacles = 0, traps = 0, water = 0, coins = 0, holes = 0;
    Spot hole;
    bool corridor = false;  // a free way 3 ball widths wide leads to the hole
    std::string Summary() const;
};

class LevelChecker {
public:
    static constexpr double kCorridorHalf = 1.5;  // half of 3 ball widths
    static constexpr double kStartClear = 25;     // degrees

    static LevelReport Check(const std::string& contentDir, const std::string& biome, int level);
    // The same checks on a planet already in memory; `file` names it in messages.
    static LevelReport CheckJson(const std::string& contentDir, const std::string& biome, const std::string& file,
                                 const std::string& text);
};
