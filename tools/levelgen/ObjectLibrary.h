#pragma once
// The reusable level objects: for each biome its obstacles, traps and pool,
// and the coin and the hole that every level shares. Each is a template file
// under prefabs/objects/<folder>/ built from builtin meshes, with its materials
// under materials/<folder>/. The planner places them by the returned kinds.
#include <string>
#include <vector>

#include "BiomeCatalog.h"
#include "ContentWriter.h"

enum class Role { Obstacle, Trap, Water, Coin, Hole };

struct Kind {
    std::string name;    // "tree"
    std::string display; // "Tree": the template root's name
    std::string prefab;  // "prefabs/objects/earth/tree"
    Role role = Role::Obstacle;
    double footprint = 0;  // ground radius, measured from the template
    double height = 0;     // where its origin sits above the surface
};

class ObjectLibrary {
public:
    // Writes the biome's templates and materials; returns its kinds, obstacles
    // and traps in the biome's order, then the pool.
    static std::vector<Kind> WriteBiome(const BiomeStyle& style, ContentWriter& out);
    // Scenery for the biome's levels (prefabs/objects/<folder>/decor_*): the
    // same art as its obstacles, or dunes and ferns, with no tag and no
    // collider, so nothing a ball meets changes.
    static std::vector<Kind> WriteDecor(const BiomeStyle& style, ContentWriter& out);
    // The coin and the hole (prefabs/objects/common/).
    static std::vector<Kind> WriteCommon(ContentWriter& out);
    // The clips the objects play (animations/world/).
    static void WriteClips(ContentWriter& out);
};
