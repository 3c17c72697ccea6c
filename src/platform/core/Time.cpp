/*
 * Advances game time by the clamped frame time: 0.5 adds 0.1, negatives add 0.
 */
#include "platform/core/Time.h"

#include <algorithm>

void Time::BeginFrame(float dt) {
    delta_ = std::clamp(dt, 0.0f, kMaxFrameTime);
    now_ += delta_;
    ++frame_;
}

void Time::Reset() {
    delta_ = 0;
    now_ = 0;
    frame_ = 0;
    inPhysics_ = false;
}
