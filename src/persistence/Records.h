#pragma once
// The best stars of every level, kept in the preferences (one string of nine
// digits per biome), so the level grid can show them after a relaunch.
#include <string>

namespace Records {
// 0 to 3; 0 for a level never won or a bad level index.
int BestStars(const std::string& biome, int level);
// Keeps the better of the stored best and `stars`; true when `stars` beat it.
bool Submit(const std::string& biome, int level, int stars);
}  // namespace Records
