#pragma once
// One sound source made by an AudioDevice: a clip plus how to play it.
// Properties are get/set pairs and may change at any time, also while
// playing. Mute keeps the voice playing at zero gain, so unmuting resumes
// mid-sound, as a muted music track should. A voice outliving its device
// goes quiet: it keeps its settings but never plays again.
#include <memory>

#include "platform/audio/AudioClip.h"

class AudioDevice;

class AudioVoice {
public:
    virtual ~AudioVoice();
    AudioVoice(const AudioVoice&) = delete;
    AudioVoice& operator=(const AudioVoice&) = delete;

    // Changing the clip stops the voice (as a source can't swap sounds mid-play).
    const std::shared_ptr<AudioClip>& Clip() const { return clip_; }
    void Clip(std::shared_ptr<AudioClip> clip);
    // Gain, clamped to [0, 1].
    float Volume() const { return volume_; }
    void Volume(float v);
    // Playback rate, clamped to [kMinPitch, kMaxPitch]; 2 is an octave up and twice as fast.
    float Pitch() const { return pitch_; }
    void Pitch(float p);
    bool Loop() const { return loop_; }
    void Loop(bool on);
    bool Mute() const { return mute_; }
    void Mute(bool on);

    // Starts the clip from its beginning, also when already playing. Without
    // a clip (or a device) it logs a warning and does nothing.
    void Play();
    // Stops at once; a voice that isn't playing is left alone.
    void Stop();
    // True from Play until Stop or the end of a non-looping clip, and not
    // while paused.
    bool IsPlaying() const;
    // Holds a playing voice where it is; Resume goes on from there. Play
    // (from the beginning) and Stop end a pause too.
    void Pause();
    void Resume();
    bool IsPaused() const;

    static constexpr float kMinPitch = 0.05f;
    static constexpr float kMaxPitch = 4.0f;

protected:
    explicit AudioVoice(AudioDevice* device);

    // The gain the backend should use: zero when muted.
    float EffectiveGain() const { return mute_ ? 0.0f : volume_; }
    bool Attached() const { return device_ != nullptr; }

    // Backend hooks; called only while attached.
    virtual void ApplyClip() = 0;
    virtual void ApplyGain() = 0;
    virtual void ApplyPitch() = 0;
    virtual void ApplyLoop() = 0;
    virtual void StartPlayback() = 0;
    virtual void StopPlayback() = 0;
    virtual void PausePlayback() = 0;
    virtual void ResumePlayback() = 0;
    virtual bool QueryPlaying() const = 0;
    virtual bool QueryPaused() const = 0;
    // The device is going away: release whatever belongs to it.
    virtual void ReleaseBackend() = 0;

private:
    friend class AudioDevice;
    void Detach();

    AudioDevice* device_;
    std::shared_ptr<AudioClip> clip_;
    float volume_ = 1.0f;
    float pitch_ = 1.0f;
    bool loop_ = false;
    bool mute_ = false;
};
