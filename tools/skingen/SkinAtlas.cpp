/*
 * Paints skins into their atlas cells and reads them back the way the ball's material would.
 * PaintCell turns each pixel into mesh coordinates, then into a direction on the sphere, and asks
 * SkinPainter for the colour there. Sample goes the other way, from a mesh coordinate through
 * tiling and Offset to a filtered texel. Both must agree that image rows run down while v runs up.
 */
#include "SkinAtlas.h"

#include <algorithm>
#include <cmath>

#include <glm/common.hpp>

#include "SkinPainter.h"
#include "SphereMesh.h"

glm::vec2 SkinAtlas::Offset(int id) {
    // Rows are counted from the top but v from the bottom: id 6 is column 2, row 1, giving (0.5,
    // 0.5).
    return {float(Column(id)) * kTiling, float(3 - Row(id)) * kTiling};
}

SkinAtlas::SkinAtlas(int pageCount)
    : pages_(std::size_t(std::max(pageCount, 0)), std::vector<std::uint8_t>(std::size_t(kPageSize) * kPageSize * 4, 0)) {
    // Cells not painted yet are opaque black.
    for (auto& page : pages_)
        for (std::size_t i = 3; i < page.size(); i += 4) page[i] = 255;
}

void SkinAtlas::PaintCell(const SkinCatalogue::Entry& skin, int samples) {
    if (skin.id < 0 || Page(skin.id) >= PageCount() || samples < 1) return;
    auto& page = pages_[std::size_t(Page(skin.id))];
    const auto layout = skin.half ? SphereMesh::Layout::Half : SphereMesh::Layout::Full;
    const int x0 = Column(skin.id) * kCellSize, y0 = Row(skin.id) * kCellSize;
    for (int y = 0; y < kCellSize; ++y) {
        for (int x = 0; x < kCellSize; ++x) {
            glm::vec3 sum(0.0f);
            for (int sy = 0; sy < samples; ++sy) {
                for (int sx = 0; sx < samples; ++sx) {
                    // Sample points sit at the centres of equal sub-squares; with samples = 2 they
                    // fall 0.25 and 0.75 into the pixel.
                    const float u = (float(x) + (float(sx) + 0.5f) / float(samples)) / kCellSize;
                    const float v = 1.0f - (float(y) + (float(sy) + 0.5f) / float(samples)) / kCellSize;
                    sum += SkinPainter::Paint(skin.pattern, SphereMesh::Direction(layout, u, v));
                }
            }
            const glm::vec3 c = glm::clamp(sum / float(samples * samples), 0.0f, 1.0f);
            std::uint8_t* px = &page[(std::size_t(y0 + y) * kPageSize + std::size_t(x0 + x)) * 4];
            for (int k = 0; k < 3; ++k) px[k] = std::uint8_t(std::lround(c[k] * 255.0f));
            px[3] = 255;
        }
    }
}

glm::vec3 SkinAtlas::Sample(int id, glm::vec2 meshUv) const {
    // Magenta marks an id that has no page.
    if (id < 0 || Page(id) >= PageCount()) return glm::vec3(1.0f, 0.0f, 1.0f);
    const auto& page = pages_[std::size_t(Page(id))];
    const glm::vec2 gl = meshUv * kTiling + Offset(id);
    // Texel centres sit at half-texel positions; image rows run top down.
    const float fx = gl.x * kPageSize - 0.5f;
    const float fy = (1.0f - gl.y) * kPageSize - 0.5f;
    const int minX = Column(id) * kCellSize, minY = Row(id) * kCellSize;
    const int maxX = minX + kCellSize - 1, maxY = minY + kCellSize - 1;
    const int ix = int(std::floor(fx)), iy = int(std::floor(fy));
    const float tx = fx - float(ix), ty = fy - float(iy);
    auto texel = [&](int x, int y) {
        // Keeps neighbouring skins from bleeding in: for id 1 at u = 0, fx is 255.5, so ix is 255,
        // a column of cell 0, and is moved to 256.
        x = std::clamp(x, minX, maxX);
        y = std::clamp(y, minY, maxY);
        const std::uint8_t* px = &page[(std::size_t(y) * kPageSize + std::size_t(x)) * 4];
        return glm::vec3(px[0], px[1], px[2]) / 255.0f;
    };
    const glm::vec3 top = texel(ix, iy) * (1.0f - tx) + texel(ix + 1, iy) * tx;
    const glm::vec3 bottom = texel(ix, iy + 1) * (1.0f - tx) + texel(ix + 1, iy + 1) * tx;
    return top * (1.0f - ty) + bottom * ty;
}
