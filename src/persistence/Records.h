#pragma once
// The records of every level, kept in the preferences so the level grid and
// the passed panel can show them after a relaunch: the best stars (one string
// of nine digits per biome), the fewest metres and the most coins of a won
// run (one string of nine fields per biome each).
#include <string>

namespace Records {
// 0 to 3; 0 for a level never won or a bad level index.
int BestStars(const std::string& biome, int level);
// Keeps the better of the stored best and `stars`; true when `stars` beat it.
bool Submit(const std::string& biome, int level, int stars);

struct Level {
    int stars = 0;
    float distance = -1;  // the fewest metres of a won run; -1 when never won
    int coins = -1;       // the most coins of a won run; -1 when never won
};
Level Of(const std::string& biome, int level);

// What a won run beat of a level's records.
struct Beaten {
    bool stars = false, distance = false, coins = false;
    bool Any() const { return stars || distance || coins; }
};
// A won run with these counters: keeps each record it beats (a level's first
// win beats the distance and the coins, and its stars from one up).
Beaten SubmitWin(const std::string& biome, int level, int stars, float distance, int coins);
}  // namespace Records
