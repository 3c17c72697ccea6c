#pragma once
// A voice of the silent device: plays nothing but keeps time as a real one
// would, so "is it still playing?" has the same answer in tests as on a phone.
#include "platform/audio/AudioVoice.h"

class SilentVoice final : public AudioVoice {
public:
    explicit SilentVoice(AudioDevice* device) : AudioVoice(device) {}
    ~SilentVoice() override = default;

    // Moves the play position on by dt seconds of real time (scaled by pitch).
    void Advance(float dt);
    // Seconds into the clip, at the clip's own rate.
    double Position() const { return position_; }

protected:
    void ApplyClip() override {}
    void ApplyGain() override {}
    void ApplyPitch() override {}
    void ApplyLoop() override {}
    void StartPlayback() override;
    void StopPlayback() override { playing_ = paused_ = false; }
    void PausePlayback() override {
        playing_ = false;
        paused_ = true;
    }
    void ResumePlayback() override {
        playing_ = true;
        paused_ = false;
    }
    bool QueryPlaying() const override { return playing_; }
    bool QueryPaused() const override { return paused_; }
    void ReleaseBackend() override { playing_ = paused_ = false; }

private:
    bool playing_ = false;
    bool paused_ = false;
    double position_ = 0;
};
