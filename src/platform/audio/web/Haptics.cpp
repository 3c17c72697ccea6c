// In the browser the phone's motor is the Vibration API (where the browser has it).
#include "platform/audio/Haptics.h"

#include <emscripten/html5.h>

Haptics::~Haptics() = default;

bool Haptics::Open() { return true; }

bool Haptics::Rumble(float strength, unsigned milliseconds) {
    if (strength <= 0.0f) return false;
    return emscripten_vibrate(static_cast<int>(milliseconds)) == EMSCRIPTEN_RESULT_SUCCESS;
}
