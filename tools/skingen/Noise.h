#pragma once

#include <cstdint>

#include <glm/vec3.hpp>

// Deterministic 3D noise. Patterns are painted on the ball's surface in 3D, so they are seamless
// and undistorted near the poles for free.
class Noise {
public:
    struct Cells {
        float nearest = 0.0f;        // distance to the closest feature point, in cell units
        float second = 0.0f;         // distance to the second closest
        glm::vec3 point{0.0f};       // the closest feature point
        std::uint32_t id = 0;        // hash of the closest point's cell
    };

    static std::uint32_t Hash(int x, int y, int z, std::uint32_t seed);
    static float Unit(std::uint32_t h);                              // [0, 1)
    static float Value(const glm::vec3& p, std::uint32_t seed);      // smooth, [0, 1]
    static float Fbm(const glm::vec3& p, int octaves, std::uint32_t seed);  // about [0, 1], mean 0.5
    static Cells Worley(const glm::vec3& p, std::uint32_t seed);
};
