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

// Settings and records, beside the keys above.
inline constexpr const char* MusicVolume = "MusicVolume";      // float, absent = 1: looping sounds (music)
inline constexpr const char* EffectsVolume = "EffectsVolume";  // float, absent = 1: every other sound
inline constexpr const char* Vibration = "Vibration";          // int, absent = 1: 0 turns vibration off
inline constexpr const char* ReduceMotion = "ReduceMotion";    // int, absent = the platform's wish: 1 less motion, 0 full
// "Msaa" (int, absent = -1: automatic) is the window's, kept by App from --msaa.
inline constexpr const char* Ghost = "Ghost";                  // int, absent = 1: 0 hides the best run's ghost
// "WaitingApplied" (string) is the store's own: the last waiting file of a
// locked session applied to it (Preferences), so none is applied twice.
inline constexpr const char* SoundMuted = "SoundMuted";        // int, 0: 1 while the sound button is off
inline constexpr const char* Steered = "Steered";              // int, 0: 1 once the player has steered in a run
inline constexpr const char* BestStarsPrefix = "BestStars ";   // + biome, string: nine digits 0-3, a level each
// + biome, string: nine fields, a level each, separated by spaces; "-" for a level never won.
inline constexpr const char* BestDistancePrefix = "BestDistance ";  // the fewest metres of a won run
inline constexpr const char* MostCoinsPrefix = "MostCoins ";        // the most coins of a won run
}  // namespace PrefKeys
