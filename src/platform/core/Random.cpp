/*
 * Draws from one generator that starts from a fixed seed, so two runs that never call Seed get the
 * same engine output.
 */
#include "platform/core/Random.h"

std::mt19937& Random::Engine() {
    static std::mt19937 e(12345u);
    return e;
}

void Random::Seed(uint32_t seed) { Engine().seed(seed); }

float Random::Value01() {
    // 24 random bits: exactly representable floats in [0, 1).
    return static_cast<float>(Engine()() >> 8) * (1.0f / 16777216.0f);
}

int Random::Range(int lo, int hi) {
    if (hi <= lo) return lo;
    // Widened before subtracting, because hi - lo can be larger than an int.
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo);
    // Rejection sampling keeps the draw unbiased.
    const uint64_t limit = (uint64_t(1) << 32) - ((uint64_t(1) << 32) % span);
    // With a span of 10 the limit is 4294967290: the six values above it would favour 0 to 5, so
    // they are drawn again.
    uint64_t r;
    do {
        r = Engine()();
    } while (r >= limit);
    return static_cast<int>(lo + static_cast<int64_t>(r % span));
}

float Random::RangeF(float lo, float hi) { return lo + (hi - lo) * Value01(); }

// Draws points in the enclosing cube until one falls inside the sphere, about two tries on
// average.
glm::vec3 Random::InsideUnitSphere() {
    for (;;) {
        glm::vec3 p(RangeF(-1, 1), RangeF(-1, 1), RangeF(-1, 1));
        if (p.x * p.x + p.y * p.y + p.z * p.z <= 1.0f) return p;
    }
}
