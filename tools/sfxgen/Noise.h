#pragma once
// White noise from a fixed seed (xorshift32): the same numbers on every run
// and every machine, which is what makes the generated files reproducible.
#include <cstdint>

class Noise {
public:
    explicit Noise(std::uint32_t seed) : state_(seed ? seed : 0x9E3779B9u) {}
    // Uniform in [-1, 1).
    double Next();

private:
    std::uint32_t state_;
};
