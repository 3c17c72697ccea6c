/*
 * Each draw advances one shared state, so adding or reordering calls changes the values that
 * follow.
 */
#include "Rng.h"

uint64_t Rng::Next() {
    // splitmix64
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

double Rng::Range(double lo, double hi) {
    const double u = static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0);
    return lo + (hi - lo) * u;
}

int Rng::Int(int lo, int hi) {
    // An empty or reversed range returns lo without drawing, leaving the sequence unmoved.
    if (hi <= lo) return lo;
    const uint64_t span = static_cast<uint64_t>(hi - lo) + 1;
    return lo + static_cast<int>(Next() % span);
}
