#pragma once
// Where sounds go: makes voices, steps them once a frame and vibrates the
// phone. Every device keeps a record of what it was asked to play, so the
// game's tests and the state dump can read it whatever the backend.
//
// Voices may outlive their device (they go quiet), and a device may be
// destroyed while voices still play.
#include <cstddef>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioEvent.h"
#include "platform/audio/AudioVoice.h"

class AudioDevice {
public:
    virtual ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    virtual std::unique_ptr<AudioVoice> CreateVoice() = 0;
    // Once per frame with the frame's real (unscaled) time step in seconds.
    virtual void Update(float dt);
    // A short buzz; logs "vibrate (no haptic device)" where there is none.
    virtual void Vibrate() = 0;
    // A named pattern of milliseconds, on and off in turn ({on, off, on, ...}).
    // Recorded as a "vibrate" event with the name in place of the clip.
    virtual void Vibrate(const std::string& name, const std::vector<unsigned>& pattern) = 0;
    // "openal" or "silent".
    virtual const char* BackendName() const = 0;

    // Oldest first; only the last kMaxEvents are kept, so a long autoplay
    // run can't grow it without bound.
    const std::deque<AudioEvent>& Events() const { return events_; }
    void ClearEvents() { events_.clear(); }
    double Time() const { return time_; }
    std::size_t VoiceCount() const { return voices_.size(); }
    // For a forked copy of the process: every voice lets go of this device
    // without a call into its backend, whose threads and connections belong
    // to the original, and goes quiet. The device itself is never used again.
    void Abandon();

    static constexpr std::size_t kMaxEvents = 4096;

protected:
    AudioDevice() = default;
    // Voices made by this device, for backends that step them.
    const std::vector<AudioVoice*>& Voices() const { return voices_; }
    void Adopt(AudioVoice* voice) { voices_.push_back(voice); }
    // Lets the voices go before the backend tears down what they use.
    void DetachAll();
    void Record(const std::string& clip, const std::string& action);

private:
    friend class AudioVoice;
    void Forget(AudioVoice* voice);

    std::vector<AudioVoice*> voices_;
    std::deque<AudioEvent> events_;
    double time_ = 0;
};

// The device for this run: the silent one when asked for (headless, tests)
// or when no sound device can be opened, which is logged.
std::unique_ptr<AudioDevice> CreateAudioDevice(bool silent);
