#pragma once
// Everything levelgen writes, in one call, and the check of every level.
#include <vector>

#include "ContentWriter.h"
#include "LevelChecker.h"

class Generator {
public:
    static constexpr double kForwardRate = 20;  // degrees a second: xMulitplier x planetSpeed
    static constexpr double kYawRate = 3;       // the steady turn as planned, towards +l: the planet yaws at yMultiplier x planetSpeed = -3 and LevelWriter mirrors what it writes

    static bool WriteAll(ContentWriter& out);
    // Reports of the 54 levels under `contentDir`, biome by biome.
    static std::vector<LevelReport> CheckAll(const std::string& contentDir);
};
