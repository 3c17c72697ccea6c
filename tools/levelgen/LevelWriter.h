#pragma once
// Turns a level plan into its planet template, prefabs/<Biome>/Level_<n>.json:
// the planet with its turning, gravity and (in Candy) meteor components, the
// ground sphere, and every level object as a copy of its object template.
#include <string>
#include <vector>

#include "BiomeCatalog.h"
#include "ContentWriter.h"
#include "LevelPlanner.h"
#include "Node.h"
#include "ObjectLibrary.h"
#include "SurfaceFrame.h"

class LevelWriter {
public:
    static constexpr double kRadius = 6;
    // The steady and the steering turn share this factor; negative, so that a
    // drag to the right takes the ball to the right.
    static constexpr double kYMultiplier = -0.3;

    static std::string TemplateName(const std::string& biome, int level);  // "prefabs/Earth/Level_1"
    static std::string PlanetName(const std::string& biome, int level);    // "Planet Earth 1"

    static void Write(const BiomeStyle& style, const LevelPlan& plan, const std::vector<Kind>& kinds,
                      const SurfaceFrame& frame, ContentWriter& out, const std::vector<Kind>& decor = {});

    // Plans are made for a planet that yaws towards +l (world +X) at the
    // planner's steady rate; with kYMultiplier negative it yaws the other way,
    // so every level object is written mirrored left to right, and the level
    // plays exactly as planned, seen in a mirror.
    static void MirrorChildren(ojson& object);
};
