#pragma once
// A voice on OpenAL Soft: one AL source. A source that could not be made
// (every source in use) stays quiet and never reports playing.
#include "platform/audio/AudioVoice.h"

class OpenAlDevice;

class OpenAlVoice final : public AudioVoice {
public:
    OpenAlVoice(OpenAlDevice* device, unsigned source);
    ~OpenAlVoice() override;

protected:
    void ApplyClip() override;
    void ApplyGain() override;
    void ApplyPitch() override;
    void ApplyLoop() override;
    void StartPlayback() override;
    void StopPlayback() override;
    bool QueryPlaying() const override;
    void ReleaseBackend() override;

private:
    OpenAlDevice* owner_;
    unsigned source_;  // 0 when there is none
};
