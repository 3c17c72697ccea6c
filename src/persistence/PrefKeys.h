#pragma once
// Every preference key the game uses, in one place. Each key always keeps
// the same type: the comment gives it and the value read when absent.
#include <string>

namespace PrefKeys {
inline constexpr const char* PlayerCoins = "PlayerCoins";      // int, 0: the coin total
inline constexpr const char* CurrentSkin = "CurrentSkin";      // int, 0: skin worn by the ball
inline constexpr const char* WinCount = "Win Count";           // int, 0: won runs over all launches
inline constexpr const char* TotalDistance = "TotalDistance";  // float, 0: distance of all finished runs
inline constexpr const char* LatestBiome = "LatestBiome";      // string, "": biome of the last finished run
inline constexpr const char* LatestLevel = "LatestLevel";      // int, 0: level to resume at
inline constexpr const char* FirstRun = "FirstRun";            // int, 0: 1 once the first launch is set up

// string: the bytes (in hex) of a save that belongs to a change of coins,
// present only from that change until the file is written (DataStream).
inline std::string PendingSave(const std::string& file) { return "PendingSave " + file; }
}  // namespace PrefKeys
