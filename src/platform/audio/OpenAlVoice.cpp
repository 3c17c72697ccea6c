#include "platform/audio/OpenAlVoice.h"

#include <AL/al.h>

#include "platform/audio/OpenAlDevice.h"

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
    alSourceStop(source_);
    alSourcei(source_, AL_BUFFER, Clip() ? ALint(owner_->BufferFor(Clip())) : 0);
}

void OpenAlVoice::ApplyGain() {
    if (source_) alSourcef(source_, AL_GAIN, EffectiveGain());
}

void OpenAlVoice::ApplyPitch() {
    if (source_) alSourcef(source_, AL_PITCH, Pitch());
}

void OpenAlVoice::ApplyLoop() {
    if (source_) alSourcei(source_, AL_LOOPING, Loop() ? AL_TRUE : AL_FALSE);
}

void OpenAlVoice::StartPlayback() {
    if (!source_) return;
    ALint buffer = 0;
    alGetSourcei(source_, AL_BUFFER, &buffer);
    if (buffer == 0) ApplyClip();  // the upload failed before; try once more
    // Playing a playing source restarts it from the beginning.
    alSourcePlay(source_);
}

void OpenAlVoice::StopPlayback() {
    if (source_) alSourceStop(source_);
}

bool OpenAlVoice::QueryPlaying() const {
    if (!source_) return false;
    ALint state = AL_STOPPED;
    alGetSourcei(source_, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

void OpenAlVoice::ReleaseBackend() {
    if (!source_) return;
    alSourceStop(source_);
    alSourcei(source_, AL_BUFFER, 0);
    ALuint s = source_;
    alDeleteSources(1, &s);
    source_ = 0;
}
