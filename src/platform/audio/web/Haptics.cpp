// In the browser the phone's motor is the Vibration API (where the browser has it).
#include "platform/audio/Haptics.h"

#include <emscripten/html5.h>

Haptics::~Haptics() = default;

bool Haptics::Open() { return true; }

bool Haptics::Play(const std::vector<unsigned>& pattern, float strength) {
    if (strength <= 0.0f || pattern.empty()) return false;
    // navigator.vibrate takes the same on/off list.
    // The browser plays the whole list itself; kept only to say what plays.
    pattern_ = pattern;
    strength_ = strength;
    step_ = pattern.size();
    waitMs_ = 0;
    std::vector<int> ms(pattern.begin(), pattern.end());
    return emscripten_vibrate_pattern(ms.data(), static_cast<int>(ms.size())) == EMSCRIPTEN_RESULT_SUCCESS;
}

void Haptics::Update(float) { pattern_.clear(); }

bool Haptics::Rumble(float strength, unsigned milliseconds) {
    if (strength <= 0.0f) return false;
    return emscripten_vibrate(static_cast<int>(milliseconds)) == EMSCRIPTEN_RESULT_SUCCESS;
}
