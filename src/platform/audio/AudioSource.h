#pragma once
// A sound source on a scene object: clip, volume, pitch, loop, mute, play
// and stop, backed by a voice of the app's audio device.
#include <memory>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioDevice.h"
#include "platform/core/TypeInfo.h"

// The device every source plays through; silent until the app sets one.
class Audio {
public:
    static void Use(AudioDevice* device) { device_ = device; }
    static AudioDevice& Device();
    static void Vibrate() {
        if (vibration_) Device().Vibrate();
    }
    static void Vibrate(const std::string& name, const std::vector<unsigned>& pattern) {
        if (vibration_) Device().Vibrate(name, pattern);
    }
    // The player's setting: off, Vibrate does nothing.
    static void VibrationOn(bool on) { vibration_ = on; }
    static bool VibrationOn() { return vibration_; }

private:
    static inline AudioDevice* device_ = nullptr;
    static inline bool vibration_ = true;
};

class AudioSource final : public Component {
public:
    static void Describe(TypeInfo<AudioSource>& t);

    const std::shared_ptr<AudioClip>& Clip() const { return clip_; }
    void Clip(std::shared_ptr<AudioClip> c);
    float Volume() const { return volume_; }
    void Volume(float v);
    float Pitch() const { return pitch_; }
    void Pitch(float p);
    bool Loop() const { return loop_; }
    void Loop(bool on);
    bool Mute() const { return mute_; }
    void Mute(bool on);

    void Play();
    void Stop();
    bool IsPlaying() const;
    void Pause();
    void Resume();
    bool IsPaused() const;

private:
    void OnEnable() override;
    void OnDisable() override;
    AudioVoice& Voice();

    std::shared_ptr<AudioClip> clip_;
    float volume_ = 1;
    float pitch_ = 1;
    bool loop_ = false;
    bool mute_ = false;
    bool playOnEnable_ = false;
    std::unique_ptr<AudioVoice> voice_;
};
