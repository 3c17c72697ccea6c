/*
 * Keeps the list of living voices, a clock summed from frame steps and a capped event log. A voice
 * destroyed first leaves the list through Forget; when the device goes first, DetachAll or Abandon
 * clears the voice's pointer back.
 */
#include "platform/audio/AudioDevice.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/OpenAlDevice.h"
#include "platform/audio/SilentDevice.h"
#include "platform/core/Log.h"

// A backend whose voices need its own members must call DetachAll in its own destructor, as those
// are gone by now.
AudioDevice::~AudioDevice() { DetachAll(); }

void AudioDevice::Update(float dt) {
    // A NaN, infinite or negative step is skipped, so event times never run backwards.
    if (std::isfinite(dt) && dt > 0) time_ += dt;
}

void AudioDevice::DetachAll() {
    // Detach touches nothing in voices_, so the copy is only for safety.
    std::vector<AudioVoice*> voices;
    voices.swap(voices_);
    for (AudioVoice* v : voices) v->Detach();
}

void AudioDevice::Abandon() {
    for (AudioVoice* v : voices_) v->device_ = nullptr;
    voices_.clear();
}

void AudioDevice::Record(const std::string& clip, const std::string& action) {
    if (events_.size() >= kMaxEvents) events_.pop_front();
    events_.push_back(AudioEvent{clip, action, time_});
}

void AudioDevice::Forget(AudioVoice* voice) {
    voices_.erase(std::remove(voices_.begin(), voices_.end(), voice), voices_.end());
}

std::unique_ptr<AudioDevice> CreateAudioDevice(bool silent) {
    if (!silent) {
        if (auto device = OpenAlDevice::Open()) return device;
        Log::Warning("audio: no sound device could be opened, using the silent device");
    } else {
        Log::Info("audio: silent device");
    }
    return std::make_unique<SilentDevice>();
}
