/*
 * Gives each configured sound its own audio source at creation, then drives the sources by name or
 * all together. The loop flag divides them: looping sounds are the music for volume, ducking and
 * pausing, the others are effects. The two volumes and the duck flag are kept here and
 * ApplyVolumes works out each source from them, so SetVolumes and DuckMusic may follow each other
 * in either order.
 */
#include "platform/core/Scene.h"
#include "audio/SoundManager.h"

#include <vector>

#include "common/Singleton.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"

// `source` is left out because SoundManager::OnCreate fills it in at run time.
void Sound::Describe(RecordInfo<Sound>& r) {
    r.Field("name", &Sound::name);
    r.Field("clip", &Sound::clip);
    r.Field("volume", &Sound::volume);
    r.Field("pitch", &Sound::pitch);
    r.Field("loop", &Sound::loop);
    r.Field("playOnAwake", &Sound::playOnAwake);
}

void SoundManager::Describe(TypeInfo<SoundManager>& t) {
    t.Order(40);
    t.Field("sounds", &SoundManager::sounds);
    t.Handler("Play", &SoundManager::Play);
    t.Handler("Stop", &SoundManager::Stop);
    t.Handler("ToggleMute", &SoundManager::ToggleMute);
}

SoundManager* SoundManager::Instance() { return IsLive(_instance) ? _instance.Get() : nullptr; }

void SoundManager::OnCreate() {
    // A refused duplicate stops here and adds no sources to an object about to be destroyed.
    if (!ClaimInstance(_instance, this)) return;
    for (Sound& s : sounds) {
        AudioSource* src = Owner().AddComponent<AudioSource>();
        s.source = src;
        src->Clip(s.clip);
        src->Volume(s.volume);
        src->Pitch(s.pitch);
        src->Loop(s.loop);
        // Comes after the setters and after `source` is stored, because Play finds the source
        // through the sound's entry.
        if (s.playOnAwake) Play(s.name);
    }
}

// Gives the first entry of that name. The pointer leads into the vector and holds only while the
// vector keeps its size.
Sound* SoundManager::FindSound(const std::string& name) {
    for (Sound& s : sounds)
        if (s.name == name) return &s;
    return nullptr;
}

namespace {
// What the hand feels with the sounds of a run: a short tick on an obstacle,
// a long buzz on a loss, a little tune on the hole and on the win.
struct Buzz {
    const char* sound;
    std::vector<unsigned> pattern;  // milliseconds, on and off in turn
};
const std::vector<Buzz>& Buzzes() {
    static const std::vector<Buzz> b = {
        {"Hit", {35}},
        {"Lose", {400}},
        {"Hole", {40, 60, 40}},
        {"Win", {60, 80, 60, 80, 180}},
    };
    return b;
}
}  // namespace

void SoundManager::Play(const std::string& name) {
    // Runs before the lookup, so a listed name vibrates even when no such sound is configured.
    for (const Buzz& b : Buzzes())
        if (name == b.sound) Audio::Vibrate(name, b.pattern);
    Sound* s = FindSound(name);
    if (!s) {
        Log::Warning("Sound '" + name + "' doesn't exist!");
        return;
    }
    if (s->source) s->source->Play();
}

void SoundManager::Stop(const std::string& name) {
    Sound* s = FindSound(name);
    if (!s) {
        Log::Warning("Sound '" + name + "' doesn't exist!");
        return;
    }
    if (s->source) s->source->Stop();
}

// Flips each source's own flag, so sources that differ go on differing; SetMuted makes them agree.
void SoundManager::ToggleMute() {
    for (Sound& s : sounds)
        if (s.source) s.source->Mute(!s.source->Mute());
    Audio::Vibrate();
}

void SoundManager::SetMuted(bool muted) {
    for (Sound& s : sounds)
        if (s.source) s.source->Mute(muted);
}

void SoundManager::SetVolumes(float music, float effects) {
    music_ = music;
    effects_ = effects;
    ApplyVolumes();
}

// Starts from the configured volume, not the source's present one, so repeated calls do not add
// up. A looping sound at 0.5 with music at 0.8 plays at 0.4, and ducked at 0.08.
void SoundManager::ApplyVolumes() {
    const float music = music_ * (ducked_ ? kDuck : 1.0f);
    for (Sound& s : sounds)
        if (s.source) s.source->Volume(s.volume * (s.loop ? music : effects_));
}

void SoundManager::PauseMusic(bool paused) {
    for (Sound& s : sounds) {
        if (!s.loop || !s.source) continue;
        if (paused && s.source->IsPlaying()) s.source->Pause();
        // Only a paused source resumes; a loop that was stopped stays silent.
        if (!paused && s.source->IsPaused()) s.source->Resume();
    }
}

void SoundManager::DuckMusic(bool ducked) {
    if (ducked == ducked_) return;
    ducked_ = ducked;
    ApplyVolumes();
}
