#pragma once
// The six biomes, in the order every per-biome table uses. Names compare
// exactly, case-sensitive.
#include <array>
#include <string>

namespace Biomes {
inline const std::array<std::string, 6> kNames = {"Earth", "Desert", "Fossil", "Candy", "Egypt", "Racing"};

// Index of a biome name, or -1 for any other text.
inline int IndexOf(const std::string& name) {
    for (size_t i = 0; i < kNames.size(); ++i)
        if (kNames[i] == name) return static_cast<int>(i);
    return -1;
}
}  // namespace Biomes
