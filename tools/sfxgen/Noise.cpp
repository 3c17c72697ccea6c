/*
 * Advances the state in place, then scales it linearly: 0x80000000 gives 0.0.
 */
#include "Noise.h"

double Noise::Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return double(state_) / 2147483648.0 - 1.0;
}
