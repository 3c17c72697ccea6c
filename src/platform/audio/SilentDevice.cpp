/*
 * Makes voices that only keep time, steps them each frame, and turns vibration requests into event
 * records and log lines.
 */
#include "platform/audio/SilentDevice.h"

#include "platform/audio/SilentVoice.h"
#include "platform/core/Log.h"

std::unique_ptr<AudioVoice> SilentDevice::CreateVoice() {
    auto voice = std::make_unique<SilentVoice>(this);
    // The device keeps only a raw pointer; the caller owns the voice.
    Adopt(voice.get());
    return voice;
}

void SilentDevice::Update(float dt) {
    AudioDevice::Update(dt);
    // Every voice here was made by CreateVoice above.
    for (AudioVoice* v : Voices()) static_cast<SilentVoice*>(v)->Advance(dt);
}

void SilentDevice::Vibrate(const std::string& name, const std::vector<unsigned>& pattern) {
    Record(name, "vibrate");
    std::string ms;
    // A pattern of {100, 50} is logged as [100 50].
    for (unsigned v : pattern) ms += (ms.empty() ? "" : " ") + std::to_string(v);
    Log::Info("vibrate " + name + " [" + ms + "] (no haptic device)");
}

void SilentDevice::Vibrate() {
    Record("", "vibrate");
    Log::Info("vibrate (no haptic device)");
}
