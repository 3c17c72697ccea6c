/*
 * Holds the backend-independent half of a voice: settings are checked and stored here, then pushed
 * through the Apply hooks while a device is attached. Playback calls first query the backend's
 * state, so an event is recorded only for a real change, except Play, which restarts and records
 * each time.
 */
#include "platform/audio/AudioVoice.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioDevice.h"
#include "platform/core/Log.h"

AudioVoice::AudioVoice(AudioDevice* device) : device_(device) {}

AudioVoice::~AudioVoice() {
    if (device_) device_->Forget(this);
}

void AudioVoice::Detach() {
    if (!device_) return;
    ReleaseBackend();
    device_ = nullptr;
}

void AudioVoice::Clip(std::shared_ptr<AudioClip> clip) {
    // Setting the same clip again leaves playback running.
    if (clip == clip_) return;
    // Stopping before the swap records the "stop" under the old clip's name.
    Stop();
    clip_ = std::move(clip);
    if (device_) ApplyClip();
}

void AudioVoice::Volume(float v) {
    // 1.7 becomes 1, and NaN or infinity becomes silence, since clamp would let NaN through.
    volume_ = std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
    if (device_) ApplyGain();
}

void AudioVoice::Pitch(float p) {
    pitch_ = std::isfinite(p) ? std::clamp(p, kMinPitch, kMaxPitch) : 1.0f;
    if (device_) ApplyPitch();
}

void AudioVoice::Loop(bool on) {
    loop_ = on;
    if (device_) ApplyLoop();
}

void AudioVoice::Mute(bool on) {
    mute_ = on;
    if (device_) ApplyGain();
}

void AudioVoice::Play() {
    if (!clip_) {
        Log::Warning("audio: play without a clip");
        return;
    }
    if (!device_) {
        Log::Warning("audio: play of '" + clip_->Name() + "' after its device was closed");
        return;
    }
    StartPlayback();
    device_->Record(clip_->Name(), "play");
}

void AudioVoice::Stop() {
    // A paused voice is not playing but still has to be stopped, hence both queries.
    if (!device_ || (!QueryPlaying() && !QueryPaused())) return;
    StopPlayback();
    device_->Record(clip_ ? clip_->Name() : std::string(), "stop");
}

bool AudioVoice::IsPlaying() const { return device_ && QueryPlaying(); }

void AudioVoice::Pause() {
    if (!device_ || !QueryPlaying()) return;
    PausePlayback();
    device_->Record(clip_ ? clip_->Name() : std::string(), "pause");
}

void AudioVoice::Resume() {
    if (!device_ || !QueryPaused()) return;
    ResumePlayback();
    device_->Record(clip_ ? clip_->Name() : std::string(), "resume");
}

bool AudioVoice::IsPaused() const { return device_ && QueryPaused(); }
