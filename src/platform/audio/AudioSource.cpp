/*
 * Keeps a source's settings in its own fields and mirrors them into a voice made on first need.
 * Setters and playback calls go through Voice(), which creates that voice on the current device
 * and copies the settings in; the queries and OnDisable only look at a voice that already exists.
 */
#include "platform/audio/AudioSource.h"

AudioDevice& Audio::Device() {
    if (!device_) {
        // Made once, on the first call with no device set; a source that got its voice here keeps
        // it after Use sets another.
        static std::unique_ptr<AudioDevice> fallback = CreateAudioDevice(true);
        return *fallback;
    }
    return *device_;
}

void AudioSource::Describe(TypeInfo<AudioSource>& t) {
    t.Order(-100);
    t.Field("clip", &AudioSource::clip_);
    t.Field("volume", &AudioSource::volume_);
    t.Field("pitch", &AudioSource::pitch_);
    t.Field("loop", &AudioSource::loop_);
    t.Field("mute", &AudioSource::mute_);
    t.Field("playOnEnable", &AudioSource::playOnEnable_);
}

AudioVoice& AudioSource::Voice() {
    if (!voice_) {
        voice_ = Audio::Device().CreateVoice();
        voice_->Clip(clip_);
        voice_->Volume(volume_);
        voice_->Pitch(pitch_);
        voice_->Loop(loop_);
        voice_->Mute(mute_);
    }
    return *voice_;
}

void AudioSource::Clip(std::shared_ptr<AudioClip> c) {
    // Stored before Voice() runs, since a voice made there takes clip_ itself; the call that
    // follows then finds the same clip and returns early.
    clip_ = std::move(c);
    Voice().Clip(clip_);
}
void AudioSource::Volume(float v) {
    volume_ = v;
    Voice().Volume(v);
}
void AudioSource::Pitch(float p) {
    pitch_ = p;
    Voice().Pitch(p);
}
void AudioSource::Loop(bool on) {
    loop_ = on;
    Voice().Loop(on);
}
void AudioSource::Mute(bool on) {
    mute_ = on;
    Voice().Mute(on);
}

void AudioSource::Play() { Voice().Play(); }
void AudioSource::Stop() { Voice().Stop(); }
bool AudioSource::IsPlaying() const { return voice_ && voice_->IsPlaying(); }
void AudioSource::Pause() { Voice().Pause(); }
void AudioSource::Resume() { Voice().Resume(); }
bool AudioSource::IsPaused() const { return voice_ && voice_->IsPaused(); }

void AudioSource::OnEnable() {
    if (playOnEnable_) Play();
}

void AudioSource::OnDisable() {
    if (voice_) voice_->Stop();
}
