/*
 * Opens the first haptic device that can rumble, on the first Rumble call, and holds it until
 * destruction.
 */
#include "platform/audio/Haptics.h"

#include <SDL.h>

#include <algorithm>

#include "platform/core/Log.h"

Haptics::~Haptics() {
    // The device is closed before the subsystem it came from is shut down.
    if (haptic_) SDL_HapticClose(haptic_);
    if (subsystem_) SDL_QuitSubSystem(SDL_INIT_HAPTIC);
}

bool Haptics::Open() {
    // A failed first try is remembered too, so later calls return false without probing again.
    if (tried_) return haptic_ != nullptr;
    tried_ = true;
    if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) {
        Log::Info(std::string("haptics unavailable: ") + SDL_GetError());
        return false;
    }
    subsystem_ = true;
    for (int i = 0; i < SDL_NumHaptics() && !haptic_; ++i) {
        SDL_Haptic* h = SDL_HapticOpen(i);
        if (!h) continue;
        if (SDL_HapticRumbleSupported(h) == SDL_TRUE && SDL_HapticRumbleInit(h) == 0) {
            haptic_ = h;
        } else {
            SDL_HapticClose(h);
        }
    }
    return haptic_ != nullptr;
}

bool Haptics::Rumble(float strength, unsigned milliseconds) {
    if (!Open()) return false;
    return SDL_HapticRumblePlay(haptic_, std::clamp(strength, 0.0f, 1.0f), milliseconds) == 0;
}
