/*
 * Adds up frame time, scaled by pitch, to decide when a clip has ended.
 */
#include "platform/audio/SilentVoice.h"

#include <cmath>

void SilentVoice::StartPlayback() {
    playing_ = true;
    paused_ = false;
    position_ = 0;
}

void SilentVoice::Advance(float dt) {
    if (!playing_ || !std::isfinite(dt) || dt <= 0) return;
    const double length = Clip() ? double(Clip()->Duration()) : 0.0;
    if (length <= 0) {
        playing_ = false;
        return;
    }
    position_ += double(dt) * double(Pitch());
    if (position_ < length) return;
    if (Loop()) {
        // Keeps the overshoot, even past several lengths: position 2.5 in a 1 s clip becomes 0.5.
        position_ = std::fmod(position_, length);
    } else {
        playing_ = false;
        position_ = 0;
    }
}
