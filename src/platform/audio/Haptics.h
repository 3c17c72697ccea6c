#pragma once
// The phone's vibration motor through SDL's haptics (on the desktop, a
// gamepad's rumble if one is plugged in). Opened on first use.
struct _SDL_Haptic;

class Haptics {
public:
    Haptics() = default;
    ~Haptics();
    Haptics(const Haptics&) = delete;
    Haptics& operator=(const Haptics&) = delete;

    // strength in [0, 1]; false when there is no device to rumble.
    bool Rumble(float strength, unsigned milliseconds);

private:
    bool Open();

    bool tried_ = false;
    bool subsystem_ = false;
    _SDL_Haptic* haptic_ = nullptr;
};
