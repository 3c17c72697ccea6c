#pragma once
// The worlds of the game, in menu order, as content/worlds.json lists them.
// Read once at start-up; every per-world fact (save file, price, level
// templates, art, coin worth, meteors, palette) comes from here, so a new
// world is an entry in that file plus its content, with no code change.
//
// Components whose design gives a world its own named fields (earthPlanets,
// earthLevelLockData, ...) bind those fields to an entry through the entry's
// "field" key; a world without one is kept by the same code in storage the
// component makes for it.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

struct World {
    std::string name;      // shown and stored: "BiomeLock.save" lists these
    std::string field;     // prefix of the design's fields for it ("" when none)
    int price = 0;         // coins to unlock it from the world menu
    std::string saveFile;  // its level locks, beside the persistent data directory
    std::vector<std::string> levels;  // the nine level templates, level 1 first
    std::string holder;               // scene path of the object its planets hang from
    std::string menuButton;           // scene path of its button in the world menu
    std::string emblem, emblemLocked; // menu pictures, unlocked and locked
    std::string background;           // menu background
    int coinWorth = 0;                // what a coin of its levels shows
    bool meteors = false;             // whether meteors fall during its runs
    // Colours as "#RRGGBB" or "#RRGGBBAA", for the tools that draw it.
    std::string ground, trapBase, water, laneMarks;     // planet surface
    std::string skyTop, skyBottom;                       // the sky behind its planets
    std::string emblemTop, emblemBottom, emblemLine, emblemGlow;  // menu emblem
    std::string folder;  // content folder of its objects and materials
    nlohmann::json levelStyle;  // how the level generator builds its planets; the game ignores it
};

class Worlds {
public:
    static constexpr int kLevels = 9;

    // Reads and checks <contentDir>/worlds.json; on success it becomes the
    // registry. Returns "" or a message naming the entry and the field at fault.
    // reservedFiles are save files the game keeps for itself.
    // Tools that write a world's content read it with checkFiles off: its
    // templates and art need not exist yet.
    static std::string Load(const std::string& contentDir, const std::vector<std::string>& reservedFiles = {},
                            bool checkFiles = true);
    // The same checks on a document already read; `out` is filled on success.
    static std::string Parse(const std::string& text, const std::string& contentDir,
                             const std::vector<std::string>& reservedFiles, std::vector<World>& out,
                             bool checkFiles = true);

    static const std::vector<World>& All();
    static const World* Find(const std::string& name);
    // Menu position of a world, or -1 for any other text. Names compare exactly.
    static int IndexOf(const std::string& name);
    // The world a new player starts with: the first entry ("" before Load).
    static std::string FirstName();
    // Replaces the registry, for tests that build their own.
    static void Use(std::vector<World> worlds);
};
