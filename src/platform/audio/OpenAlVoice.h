#pragma once
// A voice on OpenAL Soft: one AL source. A source that could not be made
// (every source in use) stays quiet and never reports playing.
//
// A short clip plays from one buffer the device shares between voices. A
// long one (the music) is streamed: a few short buffers queued on the source
// and filled again from the clip's file as they finish, once a frame, so
// neither OpenAL nor we hold it whole. The queue holds a second of sound,
// which covers a slow frame many times over, even at the highest pitch.
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioVoice.h"

class OpenAlDevice;
class ClipStream;

class OpenAlVoice final : public AudioVoice {
public:
    OpenAlVoice(OpenAlDevice* device, unsigned source);
    ~OpenAlVoice() override;

    // Once a frame, from the device: a streamed clip's played buffers are
    // filled with what follows and queued again.
    void Refill();

    static constexpr int kStreamBuffers = 4;
    static constexpr float kStreamBufferSeconds = 0.25f;

protected:
    void ApplyClip() override;
    void ApplyGain() override;
    void ApplyPitch() override;
    void ApplyLoop() override;
    void StartPlayback() override;
    void StopPlayback() override;
    void PausePlayback() override;
    void ResumePlayback() override;
    bool QueryPlaying() const override;
    bool QueryPaused() const override;
    void ReleaseBackend() override;

private:
    int SourceState() const;
    void StartStream();
    // Stops the source and takes its queue back.
    void EndStream();
    // Fills one buffer from the stream and queues it; false when there was
    // nothing more to queue.
    bool Queue(unsigned buffer);
    void Fail(const std::string& why);

    OpenAlDevice* owner_;
    unsigned source_;  // 0 when there is none
    std::unique_ptr<ClipStream> stream_;  // only for a streamed clip
    unsigned buffers_[kStreamBuffers] = {};
    std::vector<std::int16_t> chunk_;
    bool streamOn_ = false;  // from Play until Stop, the clip's end or a failure
    bool drained_ = false;   // the clip's last frame is queued
    bool failed_ = false;    // the file could not be read: quiet until played again
    bool warned_ = false;    // a failure of this clip was logged
    bool paused_ = false;
};
