#pragma once
// Little planets: the biome emblems of the world menu and the badge behind
// the title. The emblems are 256 x 256; the badge is 900 x 300.
#include <string>
#include <vector>

#include "Raster.h"

class PlanetArt {
public:
    // The worlds in menu order, as content/worlds.json lists them.
    static const std::vector<std::string>& Biomes();
    // Every world but the first is bought in the shop, so it has a locked look.
    static bool IsBought(const std::string& biome);
    // An unknown biome logs a warning and gives a plain grey planet.
    static Raster Emblem(const std::string& biome, bool locked);
    static Raster Logo();
};
