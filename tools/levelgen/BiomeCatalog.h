#pragma once
// The worlds of content/worlds.json as the level generator sees them: a seed, a palette, which
// object templates make up their levels and how many of each a level holds,
// from level 1 (first value) to level 9 (second value).
#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct Span {
    double first = 0, last = 0;  // at level 1 and at level 9
    double At(int level) const { return first + (last - first) * (level - 1) / 8.0; }
};

struct BiomeStyle {
    std::string name;    // "Earth"
    std::string folder;  // "earth": objects and materials live under it
    uint64_t seed = 0;
    std::string ground;     // planet colour
    std::string trapBase;   // the plate under spikes
    std::string water;      // pool colour, translucent
    std::string skyTop = "#5A9EF2", skyBottom = "#C7E6FF";  // the sky behind its planets
    std::vector<std::string> obstacles;  // object kinds, see ObjectLibrary
    std::vector<std::string> traps;
    std::string pool;                    // the water kind
    std::string groundShade;  // ground patches and dunes; none if empty
    std::vector<std::string> decor;  // scenery kinds, no colliders
    int decorCount = 0;              // scenery pieces a level holds
    std::string laneMarks;  // colour of dashes painted down the corridor; none if empty
    Span rows{3, 11};           // gates of obstacles across the way
    Span fill{0.3, 0.85};       // share of a gate's slots taken
    Span trapShare{0, 0.4};     // of those, traps
    int firstTrapLevel = 2;
    Span pools{0, 3};
    Span coins{5, 14};
    Span wiggle{0, 30};         // side swing of the free corridor, degrees
    Span scatter{4, 14};        // loose obstacles off the way, for looks and care
    // Another throw of the dice for a level whose layout levelcheck faults
    // (won unsteered, a ball held bouncing): level n uses reroll[n - 1].
    std::array<int, 9> reroll{};
    // How hard level n is made, hardness[n - 1] (0 keeps the base layout): the
    // hole farther to the side, fuller gates with more traps among them.
    // tools/leveltune picks these so the share of random thumbs that win
    // falls along the levels and the worlds (docs/levels.md).
    std::array<double, 9> hardness{};
    // The way level n is laid out, layouts[n - 1]: one of LevelPlanner's
    // layout names ("gates", "slalom", "islands", "ring road").
    std::array<std::string, 9> layouts{"gates", "gates", "gates", "gates", "gates", "gates", "gates", "gates", "gates"};
};

class BiomeCatalog {
public:
    static const std::vector<BiomeStyle>& All();
    static const BiomeStyle* Find(const std::string& name);
};
