#include "BiomeCatalog.h"

const std::vector<BiomeStyle>& BiomeCatalog::All() {
    static const std::vector<BiomeStyle> all = [] {
        std::vector<BiomeStyle> v;
        BiomeStyle b;

        b = BiomeStyle{};
        b.name = "Earth", b.folder = "earth", b.seed = 0xEA27001;
        b.skyTop = "#4F95E8", b.skyBottom = "#CDEBFF";
        b.ground = "#5DB34C", b.trapBase = "#5B4636", b.water = "#2F8FE6D0";
        b.obstacles = {"tree", "rock"}, b.traps = {"spike_ring", "bear_trap"}, b.pool = "pond";
        b.firstTrapLevel = 3, b.trapShare = {0, 0.3}, b.pools = {0, 2};
        b.reroll = {0, 0, 0, 0, 0, 0, 0, 1, 0};
        v.push_back(b);

        b = BiomeStyle{};
        b.name = "Desert", b.folder = "desert", b.seed = 0xDE5E27;
        b.skyTop = "#3F83D0", b.skyBottom = "#FFDDA0";
        b.ground = "#E3A45F", b.trapBase = "#A9773F", b.water = "#27A8D8D0";
        b.obstacles = {"cactus", "sandstone"}, b.traps = {"quicksand", "spike_ring"}, b.pool = "oasis";
        b.firstTrapLevel = 2, b.trapShare = {0.1, 0.35}, b.pools = {0, 2};
        b.reroll = {0, 0, 0, 0, 0, 0, 0, 0, 1};
        v.push_back(b);

        b = BiomeStyle{};
        b.name = "Fossil", b.folder = "fossil", b.seed = 0xF055;
        b.skyTop = "#56647F", b.skyBottom = "#D9C6A4";
        b.ground = "#8E8172", b.trapBase = "#4A3B30", b.water = "#3A8CC8D0";
        b.obstacles = {"bone", "skull"}, b.traps = {"tar_pit", "spike_ring"}, b.pool = "pond";
        b.firstTrapLevel = 2, b.trapShare = {0.1, 0.4}, b.pools = {0, 3};
        b.fill = {0.35, 0.85};
        b.reroll = {0, 0, 0, 0, 0, 0, 0, 1, 0};
        v.push_back(b);

        b = BiomeStyle{};
        b.name = "Candy", b.folder = "candy", b.seed = 0xCA4D1;
        b.skyTop = "#F28BCB", b.skyBottom = "#FFEAF6";
        b.ground = "#F59BC4", b.trapBase = "#8E4A7A", b.water = "#6B3A1FE0";
        b.obstacles = {"lollipop", "gumdrop", "candy_cane"}, b.traps = {"candy_crusher"}, b.pool = "chocolate";
        b.firstTrapLevel = 2, b.trapShare = {0.1, 0.35}, b.pools = {1, 3};
        b.rows = {3, 10};  // the meteors add their own trouble
        v.push_back(b);

        b = BiomeStyle{};
        b.name = "Egypt", b.folder = "egypt", b.seed = 0xE6497;
        b.skyTop = "#2F6CC0", b.skyBottom = "#FFE6A3";
        b.ground = "#E6BC4A", b.trapBase = "#5E4323", b.water = "#2A96E0D0";
        b.obstacles = {"pyramid", "obelisk"}, b.traps = {"scarab_pit", "spike_ring"}, b.pool = "pond";
        b.firstTrapLevel = 2, b.trapShare = {0.15, 0.45}, b.pools = {0, 3};
        b.fill = {0.35, 0.9};
        b.reroll = {0, 0, 0, 1, 0, 1, 0, 0, 0};
        v.push_back(b);

        b = BiomeStyle{};
        b.name = "Racing", b.folder = "racing", b.seed = 0x2AC1;
        b.skyTop = "#1B2238", b.skyBottom = "#6A7FA8";
        b.ground = "#41464F", b.trapBase = "#2B2B2B", b.water = "#5C8FB8C0";
        b.obstacles = {"traffic_cone", "tyre_stack"}, b.traps = {"oil_slick", "spike_ring"}, b.pool = "puddle";
        b.firstTrapLevel = 2, b.trapShare = {0.15, 0.45}, b.pools = {0, 3};
        b.fill = {0.4, 0.9}, b.wiggle = {4, 34};
        b.laneMarks = "#F4F4F0";
        v.push_back(b);
        return v;
    }();
    return all;
}

const BiomeStyle* BiomeCatalog::Find(const std::string& name) {
    for (const auto& b : All())
        if (b.name == name) return &b;
    return nullptr;
}
