#pragma once
// A tiny seeded generator with its own number mapping, so the levels come out
// the same on every compiler and standard library (std distributions do not).
#include <cstdint>

class Rng {
public:
    explicit Rng(uint64_t seed) : state_(seed) {}
    uint64_t Next();
    // Uniform in [lo, hi).
    double Range(double lo, double hi);
    // Uniform integer in [lo, hi].
    int Int(int lo, int hi);
    bool Chance(double p) { return Range(0, 1) < p; }

private:
    uint64_t state_;
};
