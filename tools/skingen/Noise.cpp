/*
 * Derives repeatable patterns from integer lattice cells, with no stored state: the same point and
 * seed give the same result. Hash scrambles a cell's coordinates and Unit turns the hash into a
 * fraction. Value blends the fractions at a cell's eight corners, Fbm sums Value at rising
 * frequencies, and Worley uses them to place one feature point per cell. Changing Hash therefore
 * changes all of these patterns.
 */
#include "Noise.h"

#include <cmath>
#include <initializer_list>

#include <glm/geometric.hpp>

std::uint32_t Noise::Hash(int x, int y, int z, std::uint32_t seed) {
    std::uint32_t h = seed * 0x9E3779B9u;
    for (std::uint32_t k : {std::uint32_t(x), std::uint32_t(y), std::uint32_t(z)}) {
        h ^= k + 0x7F4A7C15u + (h << 6) + (h >> 2);
        h ^= h >> 16;
        h *= 0x7FEB352Du;
        h ^= h >> 15;
        h *= 0x846CA68Bu;
        h ^= h >> 16;
    }
    return h;
}

// Keeps the top 24 bits, which a float holds exactly; the largest result is 16777215 / 16777216,
// so rounding can't reach 1.
float Noise::Unit(std::uint32_t h) { return float(h >> 8) / 16777216.0f; }

float Noise::Value(const glm::vec3& p, std::uint32_t seed) {
    // floor rather than truncation, so -0.3 falls in cell -1 with t = 0.7 and cells stay evenly
    // sized across zero.
    const glm::vec3 f = glm::floor(p);
    const int x = int(f.x), y = int(f.y), z = int(f.z);
    glm::vec3 t = p - f;
    // Flattens the slope at both cell faces to hide the lattice; 0.25 becomes about 0.156.
    t = t * t * (3.0f - 2.0f * t);
    float corner[8];
    for (int i = 0; i < 8; ++i) corner[i] = Unit(Hash(x + (i & 1), y + ((i >> 1) & 1), z + (i >> 2), seed));
    const float x00 = corner[0] + (corner[1] - corner[0]) * t.x;
    const float x10 = corner[2] + (corner[3] - corner[2]) * t.x;
    const float x01 = corner[4] + (corner[5] - corner[4]) * t.x;
    const float x11 = corner[6] + (corner[7] - corner[6]) * t.x;
    const float y0 = x00 + (x10 - x00) * t.y;
    const float y1 = x01 + (x11 - x01) * t.y;
    return y0 + (y1 - y0) * t.z;
}

float Noise::Fbm(const glm::vec3& p, int octaves, std::uint32_t seed) {
    float sum = 0.0f, amplitude = 0.5f, total = 0.0f;
    glm::vec3 q = p;
    for (int i = 0; i < octaves; ++i) {
        sum += amplitude * Value(q, seed + std::uint32_t(i) * 101u);
        total += amplitude;
        amplitude *= 0.5f;
        q = q * 2.03f + glm::vec3(17.1f, 5.3f, 11.7f);
    }
    // Divides by the weights used (0.875 for three octaves), so octaves must be at least 1.
    return sum / total;
}

Noise::Cells Noise::Worley(const glm::vec3& p, std::uint32_t seed) {
    const glm::vec3 f = glm::floor(p);
    Cells cells;
    cells.nearest = cells.second = 1e9f;
    for (int dz = -1; dz <= 1; ++dz) {
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                const int x = int(f.x) + dx, y = int(f.y) + dy, z = int(f.z) + dz;
                const std::uint32_t h = Hash(x, y, z, seed);
                const glm::vec3 jitter(Unit(h), Unit(Hash(x, y, z, seed + 1u)), Unit(Hash(x, y, z, seed + 2u)));
                const glm::vec3 point = glm::vec3(float(x), float(y), float(z)) + jitter;
                const float d = glm::length(point - p);
                if (d < cells.nearest) {
                    // The former closest point becomes the runner-up.
                    cells.second = cells.nearest;
                    cells.nearest = d;
                    cells.point = point;
                    cells.id = h;
                } else if (d < cells.second) {
                    cells.second = d;
                }
            }
        }
    }
    return cells;
}
