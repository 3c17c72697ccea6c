#pragma once

#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "SkinCatalogue.h"

// Atlas pages of 4 x 4 skin cells. Page k holds skins 16k..16k+15; cell = id % 16 sits at column
// cell % 4 from the left and row cell / 4 from the top of the image. The ball's material uses
// tiling (0.25, 0.25) and offset Offset(id), in OpenGL texture space where v = 0 is the bottom row
// of the image, so mesh uv * 0.25 + offset lands inside exactly one cell.
class SkinAtlas {
public:
    static constexpr int kPageSize = 1024;
    static constexpr int kCellSize = 256;
    static constexpr int kCellsPerRow = 4;
    static constexpr int kCellsPerPage = 16;
    static constexpr float kTiling = 0.25f;

    static int Page(int id) { return id / kCellsPerPage; }
    static int Column(int id) { return (id % kCellsPerPage) % kCellsPerRow; }
    static int Row(int id) { return (id % kCellsPerPage) / kCellsPerRow; }
    static glm::vec2 Offset(int id);

    explicit SkinAtlas(int pageCount);

    // Fills the skin's cell; each pixel averages samples x samples points for smooth edges.
    void PaintCell(const SkinCatalogue::Entry& skin, int samples);
    int PageCount() const { return int(pages_.size()); }
    const std::vector<std::uint8_t>& PagePixels(int page) const { return pages_[std::size_t(page)]; }

    // Bilinear read of the skin's cell at a mesh texture coordinate (OpenGL style), the way the
    // material addresses it; reads stay inside the cell.
    glm::vec3 Sample(int id, glm::vec2 meshUv) const;

private:
    std::vector<std::vector<std::uint8_t>> pages_;  // RGBA rows, top row first
};
