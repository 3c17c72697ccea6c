#pragma once
// The game's random generator: seedable, and the same sequence on every
// platform (no std:: distributions, whose output differs between libraries).
#include <cstdint>
#include <glm/vec3.hpp>
#include <random>

class Random {
public:
    static void Seed(uint32_t seed);
    // Uniform in [minInclusive, maxExclusive); returns min when the range is empty.
    static int Range(int minInclusive, int maxExclusive);
    // Uniform in [min, max].
    static float RangeF(float min, float max);
    static float Value01();  // [0, 1)
    // A uniformly distributed point inside the unit sphere.
    static glm::vec3 InsideUnitSphere();

private:
    static std::mt19937& Engine();
};
