#pragma once

#include <cstdint>
#include <vector>

#include "SkinAtlas.h"
#include "SphereMesh.h"

// The shop's picture of a skin: the ball ray cast in software through the same mesh mapping and
// atlas cell the game draws with, lit softly from the top left, with a rim light and a soft
// shadow beneath, on a transparent background.
class SpriteRenderer {
public:
    static constexpr int kSize = 256;

    static std::vector<std::uint8_t> Render(const SphereMesh& mesh, const SkinAtlas& atlas, int id);
};
