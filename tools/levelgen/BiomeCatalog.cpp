/*
 * Turns the loaded worlds into the list of BiomeStyle that levels are planned from. All builds
 * that list once, starting each style from its defaults and laying the world's levelStyle over
 * them, and Find searches the same list. A world whose levelStyle cannot be read is logged and
 * left out, while the others stay.
 */
#include "BiomeCatalog.h"

#include <algorithm>
#include <stdexcept>

#include "common/Worlds.h"
#include "platform/core/Log.h"

namespace {
// Throws if the value is not an array, has fewer than two entries or holds something other than
// numbers; the catch in All deals with that. "rows": [4, 12] gives first 4 and last 12.
Span ReadSpan(const nlohmann::json& style, const char* key, Span fallback) {
    if (!style.contains(key)) return fallback;
    const auto& v = style.at(key);
    return {v.at(0).get<double>(), v.at(1).get<double>()};
}
}  // namespace

// The worlds come from the registry the game reads; what a world does not
// say keeps the defaults in BiomeStyle.
const std::vector<BiomeStyle>& BiomeCatalog::All() {
    // The lambda runs on the first call only, so later changes to the worlds are not picked up and
    // references into the list stay valid.
    static const std::vector<BiomeStyle> all = [] {
        std::vector<BiomeStyle> v;
        if (const std::string e = Worlds::Load(GT_SOURCE_CONTENT, {}, false); !e.empty()) {
            Log::Error("levelgen: " + e);
            return v;
        }
        for (const World& w : Worlds::All()) {
            BiomeStyle b;
            b.name = w.name, b.folder = w.folder;
            b.ground = w.ground, b.trapBase = w.trapBase, b.water = w.water, b.laneMarks = w.laneMarks;
            if (!w.skyTop.empty()) b.skyTop = w.skyTop;
            if (!w.skyBottom.empty()) b.skyBottom = w.skyBottom;
            const nlohmann::json& s = w.levelStyle;
            try {
                // value() falls back only when the key is absent; a value of the wrong type
                // throws.
                b.seed = s.value("seed", uint64_t{0});
                b.obstacles = s.value("obstacles", std::vector<std::string>{});
                b.traps = s.value("traps", std::vector<std::string>{});
                b.pool = s.value("pool", std::string());
                b.groundShade = s.value("groundShade", std::string());
                b.decor = s.value("decor", std::vector<std::string>{});
                // Needs decor to be read first: a world that lists decor but no count gets 14
                // pieces, one without decor gets 0.
                b.decorCount = s.value("decorCount", b.decor.empty() ? 0 : 14);
                b.firstTrapLevel = s.value("firstTrapLevel", b.firstTrapLevel);
                b.rows = ReadSpan(s, "rows", b.rows);
                b.fill = ReadSpan(s, "fill", b.fill);
                b.trapShare = ReadSpan(s, "trapShare", b.trapShare);
                b.pools = ReadSpan(s, "pools", b.pools);
                b.coins = ReadSpan(s, "coins", b.coins);
                b.wiggle = ReadSpan(s, "wiggle", b.wiggle);
                b.scatter = ReadSpan(s, "scatter", b.scatter);
                if (s.contains("reroll")) {
                    const auto reroll = s.at("reroll").get<std::vector<int>>();
                    // The array has nine fixed places, so a longer list would make the copy run
                    // past its end.
                    if (reroll.size() != b.reroll.size()) throw std::invalid_argument("reroll must list 9 numbers");
                    std::copy(reroll.begin(), reroll.end(), b.reroll.begin());
                }
                if (s.contains("layouts")) {
                    const auto layouts = s.at("layouts").get<std::vector<std::string>>();
                    if (layouts.size() != b.layouts.size()) throw std::invalid_argument("layouts must list 9 names");
                    std::copy(layouts.begin(), layouts.end(), b.layouts.begin());
                }
                if (s.contains("hardness")) {
                    const auto hard = s.at("hardness").get<std::vector<double>>();
                    if (hard.size() != b.hardness.size()) throw std::invalid_argument("hardness must list 9 numbers");
                    std::copy(hard.begin(), hard.end(), b.hardness.begin());
                }
            } catch (const std::exception& e) {
                Log::Error("levelgen: worlds.json: world \"" + w.name + "\", field \"levelStyle\": " + e.what());
                // Drops the whole world, since b may be half filled by now.
                continue;
            }
            v.push_back(b);
        }
        return v;
    }();
    return all;
}

const BiomeStyle* BiomeCatalog::Find(const std::string& name) {
    // Names must match exactly, case included.
    for (const auto& b : All())
        if (b.name == name) return &b;
    return nullptr;
}
