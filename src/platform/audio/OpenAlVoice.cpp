#include "platform/audio/OpenAlVoice.h"

#include <AL/al.h>

#include <algorithm>

#include "platform/audio/OpenAlDevice.h"
#include "platform/core/Log.h"

OpenAlVoice::OpenAlVoice(OpenAlDevice* device, unsigned source)
    : AudioVoice(device), owner_(device), source_(source) {
    if (!source_) return;
    // Our sounds are not placed in space: no distance fall-off, no panning.
    alSourcei(source_, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(source_, AL_POSITION, 0, 0, 0);
    alSourcef(source_, AL_ROLLOFF_FACTOR, 0);
    ApplyGain();
    ApplyPitch();
    ApplyLoop();
}

OpenAlVoice::~OpenAlVoice() {
    if (Attached()) ReleaseBackend();
}

void OpenAlVoice::ApplyClip() {
    if (!source_) return;
    EndStream();
    stream_.reset();
    failed_ = warned_ = false;
    if (Clip() && Clip()->Streamed()) {
        stream_ = std::make_unique<ClipStream>(Clip());
    } else {
        alSourcei(source_, AL_BUFFER, Clip() ? ALint(owner_->BufferFor(Clip())) : 0);
    }
    ApplyLoop();
}

void OpenAlVoice::ApplyGain() {
    if (source_) alSourcef(source_, AL_GAIN, EffectiveGain());
}

void OpenAlVoice::ApplyPitch() {
    if (source_) alSourcef(source_, AL_PITCH, Pitch());
}

void OpenAlVoice::ApplyLoop() {
    if (!source_) return;
    // A looping source would loop its queue, not the clip: a stream wraps
    // the clip itself as it fills its buffers.
    alSourcei(source_, AL_LOOPING, Loop() && !stream_ ? AL_TRUE : AL_FALSE);
    if (stream_ && Loop() && !failed_) drained_ = false;
}

void OpenAlVoice::StartPlayback() {
    if (!source_) return;
    if (stream_) {
        StartStream();
        return;
    }
    ALint buffer = 0;
    alGetSourcei(source_, AL_BUFFER, &buffer);
    if (buffer == 0) ApplyClip();  // the upload failed before; try once more
    // Playing a playing source restarts it from the beginning, a paused one
    // would go on where it was.
    if (SourceState() == AL_PAUSED) alSourceStop(source_);
    alSourcePlay(source_);
}

void OpenAlVoice::StopPlayback() {
    if (stream_) EndStream();
    else if (source_) alSourceStop(source_);
}

void OpenAlVoice::PausePlayback() {
    if (!source_) return;
    alSourcePause(source_);
    if (stream_) paused_ = true;
}

void OpenAlVoice::ResumePlayback() {
    if (!source_) return;
    paused_ = false;
    // A stream that ran dry just before the pause is stopped, not paused:
    // playing it again goes on with what is queued either way.
    alSourcePlay(source_);
}

int OpenAlVoice::SourceState() const {
    ALint state = AL_STOPPED;
    if (source_) alGetSourcei(source_, AL_SOURCE_STATE, &state);
    return state;
}

bool OpenAlVoice::QueryPlaying() const {
    if (!source_) return false;
    if (!stream_) return SourceState() == AL_PLAYING;
    // Between a run dry and the next frame's refill it is still playing.
    return streamOn_ && !paused_ && (!drained_ || SourceState() == AL_PLAYING);
}

bool OpenAlVoice::QueryPaused() const {
    if (!source_) return false;
    if (!stream_) return SourceState() == AL_PAUSED;
    return streamOn_ && paused_;
}

void OpenAlVoice::StartStream() {
    EndStream();
    if (!buffers_[0]) {
        alGetError();
        ALuint ids[kStreamBuffers] = {};
        alGenBuffers(kStreamBuffers, ids);
        if (alGetError() != AL_NO_ERROR) {
            Fail("audio clip '" + Clip()->Name() + "': no OpenAL buffers left to stream it");
            return;
        }
        std::copy(std::begin(ids), std::end(ids), buffers_);
    }
    std::string error;
    if (!stream_->Open(&error)) {
        Fail(error);
        return;
    }
    failed_ = drained_ = warned_ = false;
    int queued = 0;
    for (unsigned b : buffers_) {
        if (!Queue(b)) break;
        ++queued;
    }
    if (queued == 0) return;
    streamOn_ = true;
    alSourcePlay(source_);
}

void OpenAlVoice::EndStream() {
    streamOn_ = paused_ = false;
    if (!source_) return;
    alSourceStop(source_);
    alSourcei(source_, AL_BUFFER, 0);  // on a stopped source this empties its queue
}

bool OpenAlVoice::Queue(unsigned buffer) {
    if (drained_) return false;
    const AudioClip& clip = stream_->Clip();
    const int channels = clip.Channels();
    const std::size_t want = std::max<std::size_t>(1, std::size_t(clip.SampleRate() * kStreamBufferSeconds));
    chunk_.resize(want * std::size_t(channels));
    std::size_t got = 0;
    while (got < want) {
        std::string error;
        const std::size_t n = stream_->Read(chunk_.data() + got * std::size_t(channels), want - got, &error);
        if (n > 0) {
            got += n;
            continue;
        }
        if (!error.empty()) {
            Fail(error);
            break;
        }
        if (!Loop() || stream_->Position() == 0) {
            drained_ = true;
            break;
        }
        stream_->Rewind();  // the wrap falls inside this buffer: no seam to hear
    }
    if (got == 0) return false;
    ALuint id = buffer;
    alBufferData(id, channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, chunk_.data(),
                 ALsizei(got * std::size_t(channels) * sizeof(std::int16_t)), clip.SampleRate());
    alSourceQueueBuffers(source_, 1, &id);
    return true;
}

void OpenAlVoice::Refill() {
    if (!source_ || !stream_ || !streamOn_) return;
    ALint processed = 0;
    alGetSourcei(source_, AL_BUFFERS_PROCESSED, &processed);
    for (; processed > 0; --processed) {
        ALuint id = 0;
        alSourceUnqueueBuffers(source_, 1, &id);
        Queue(id);
    }
    if (SourceState() != AL_STOPPED) return;
    ALint queued = 0;
    alGetSourcei(source_, AL_BUFFERS_QUEUED, &queued);
    if (queued == 0) {
        EndStream();  // the clip's end, or its file failed
    } else if (!paused_) {
        // It ran dry (no frame for over a second, as in a stall): go on.
        alSourcePlay(source_);
    }
}

void OpenAlVoice::Fail(const std::string& why) {
    failed_ = drained_ = true;
    // Once, not at every play or frame: a missing file stays missing.
    if (!warned_) Log::Warning(why + "; it stays quiet");
    warned_ = true;
}

void OpenAlVoice::ReleaseBackend() {
    if (!source_) return;
    alSourceStop(source_);
    alSourcei(source_, AL_BUFFER, 0);
    ALuint s = source_;
    alDeleteSources(1, &s);
    source_ = 0;
    if (buffers_[0]) {
        ALuint ids[kStreamBuffers];
        std::copy(std::begin(buffers_), std::end(buffers_), ids);
        alDeleteBuffers(kStreamBuffers, ids);
        std::fill(std::begin(buffers_), std::end(buffers_), 0u);
    }
    stream_.reset();
}
