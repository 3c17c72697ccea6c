#pragma once
// Turns a level plan into its planet template, prefabs/<Biome>/Level_<n>.json:
// the planet with its turning, gravity and (in Candy) meteor components, the
// ground sphere, and every level object as a copy of its object template.
#include <string>
#include <vector>

#include "BiomeCatalog.h"
#include "ContentWriter.h"
#include "LevelPlanner.h"
#include "ObjectLibrary.h"
#include "SurfaceFrame.h"

class LevelWriter {
public:
    static constexpr double kRadius = 6;

    static std::string TemplateName(const std::string& biome, int level);  // "prefabs/Earth/Level_1"
    static std::string PlanetName(const std::string& biome, int level);    // "Planet Earth 1"

    static void Write(const BiomeStyle& style, const LevelPlan& plan, const std::vector<Kind>& kinds,
                      const SurfaceFrame& frame, ContentWriter& out, const std::vector<Kind>& decor = {});
};
