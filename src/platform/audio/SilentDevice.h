#pragma once
// No sound at all: for headless runs, tests and machines without a sound
// device. Its voices keep realistic playing state, and like every device it
// records what was played (see AudioDevice::Events). Vibrate only logs.
#include "platform/audio/AudioDevice.h"

class SilentDevice final : public AudioDevice {
public:
    SilentDevice() = default;
    ~SilentDevice() override = default;

    std::unique_ptr<AudioVoice> CreateVoice() override;
    void Update(float dt) override;
    void Vibrate() override;
    void Vibrate(const std::string& name, const std::vector<unsigned>& pattern) override;
    const char* BackendName() const override { return "silent"; }
};
