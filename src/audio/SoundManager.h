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
    // The music holds still while the game is paused and goes on where it was.
    void PauseMusic(bool paused);
    // Under an advertisement the music plays at kDuck of its volume.
    void DuckMusic(bool ducked);
    static constexpr float kDuck = 0.2f;

    const std::vector<Sound>& Sounds() const { return sounds; }

private:
    void OnCreate() override;
    Sound* FindSound(const std::string& name);

    void ApplyVolumes();

    std::vector<Sound> sounds;
    float music_ = 1;
    float effects_ = 1;
    bool ducked_ = false;
    static inline Ref<SoundManager> _instance;
};
