#pragma once
// The phone's vibration motor through SDL's haptics, and on the desktop the
// rumble of every plugged-in game controller. Opened on first use.
#include <cstddef>
#include <vector>

struct _SDL_Haptic;

class Haptics {
public:
    Haptics() = default;
    ~Haptics();
    Haptics(const Haptics&) = delete;
    Haptics& operator=(const Haptics&) = delete;

    // strength in [0, 1]; false when there is no device to rumble.
    bool Rumble(float strength, unsigned milliseconds);
    // A pattern of milliseconds, on and off in turn; false when nothing can rumble.
    bool Play(const std::vector<unsigned>& pattern, float strength);
    // Steps a playing pattern on; once a frame.
    void Update(float dt);

private:
    bool Open();

    bool tried_ = false;
    bool subsystem_ = false;
    _SDL_Haptic* haptic_ = nullptr;
    std::vector<unsigned> pattern_;
    std::size_t step_ = 0;
    float waitMs_ = 0;
    float strength_ = 0;
};
