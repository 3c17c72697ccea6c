/*
 * Buzzes one SDL haptic device and the open game controllers, either once or through an on/off
 * pattern. Play starts the pattern's first buzz at once; Update then counts down in frame time and
 * starts the later ones through Rumble. A new Play replaces the pattern still running.
 */
#include "platform/audio/Haptics.h"

#include <SDL.h>

#include <algorithm>

#include "platform/core/Log.h"

Haptics::~Haptics() {
    if (haptic_) SDL_HapticClose(haptic_);
    if (subsystem_) SDL_QuitSubSystem(SDL_INIT_HAPTIC);
}

bool Haptics::Open() {
    // Only the first call tries to open anything; later calls repeat its outcome, so a failure is
    // final for this object.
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
    strength = std::clamp(strength, 0.0f, 1.0f);
    bool any = Open() && SDL_HapticRumblePlay(haptic_, strength, milliseconds) == 0;
    // Game controllers the window opened rumble through their own call.
    const Uint16 level = static_cast<Uint16>(strength * 0xFFFF);
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (!SDL_IsGameController(i)) continue;
        SDL_GameController* pad = SDL_GameControllerFromInstanceID(SDL_JoystickGetDeviceInstanceID(i));
        if (pad && SDL_GameControllerRumble(pad, level, level, milliseconds) == 0) any = true;
    }
    return any;
}

bool Haptics::Play(const std::vector<unsigned>& pattern, float strength) {
    if (pattern.empty()) return false;
    pattern_ = pattern;
    strength_ = strength;
    step_ = 0;
    waitMs_ = 0;
    // The first buzz starts now; it tells whether anything can rumble.
    const bool any = Rumble(strength_, pattern_[0]);
    waitMs_ = static_cast<float>(pattern_[0]);
    step_ = 1;
    if (!any) pattern_.clear();
    return any;
}

void Haptics::Update(float dt) {
    if (pattern_.empty()) return;
    waitMs_ -= dt * 1000.0f;
    // Adding to waitMs_ rather than setting it carries a late frame's overshoot into the next
    // step. With {100, 50, 200}, an update 110 ms after Play brings the wait to -10, and the pause
    // at index 1 makes it 40; index 2, being even, buzzes next.
    while (waitMs_ <= 0 && step_ < pattern_.size()) {
        if (step_ % 2 == 0) Rumble(strength_, pattern_[step_]);
        waitMs_ += static_cast<float>(pattern_[step_]);
        ++step_;
    }
    if (step_ >= pattern_.size() && waitMs_ <= 0) pattern_.clear();
}
