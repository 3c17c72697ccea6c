#pragma once
// The game's sounds as recipes: every note, sweep and tick of each file.
// Deterministic: the same samples on every run.
#include <string>
#include <utility>
#include <vector>

#include "Track.h"

class SoundBank {
public:
    // (file name, finished track) for every sound the game uses.
    static std::vector<std::pair<std::string, Track>> MakeAll();
    // Writes every sound as a WAV into dir (which must exist).
    static bool WriteAll(const std::string& dir, std::string* error);

    // The recipes, one per file.
    static Track Tap();
    static Track Purchase();
    static Track Coin();
    static Track Hit();
    static Track Hole();
    static Track Lose();
    static Track Win();
    static Track Star();
    static Track CoinIncrease();
    static Track CoinEnd();
    static Track Music();
};
