#pragma once
// The game's sounds by name: one audio source each, played, stopped and
// muted all at once.
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/TypeInfo.h"

class AudioSource;

struct Sound {
    std::string name;
    std::shared_ptr<AudioClip> clip;
    float volume = 1;
    float pitch = 1;
    bool loop = false;
    bool playOnAwake = false;
    Ref<AudioSource> source;

    static void Describe(RecordInfo<Sound>& r);
};

class SoundManager final : public Component {
public:
    static void Describe(TypeInfo<SoundManager>& t);
    static SoundManager* Instance();

    void Play(const std::string& name);
    void Stop(const std::string& name);
    void ToggleMute();
    // Sets every source's mute flag at once, without the vibration of the toggle.
    void SetMuted(bool muted);
    // Each source plays at its own volume times the music volume (looping
    // sounds) or the effects volume (all others).
    void SetVolumes(float music, float effects);

    const std::vector<Sound>& Sounds() const { return sounds; }

private:
    void OnCreate() override;
    Sound* FindSound(const std::string& name);

    std::vector<Sound> sounds;
    static inline Ref<SoundManager> _instance;
};
