#pragma once
// Plays clips on its object. Each clip has a state with a layer (0 unless
// set); starting a clip stops only the clips of its own layer, so clips on
// different layers run together, higher layers applied last. A clip that
// ends without looping holds its last frame and stops. Events fire once
// each as the clip time passes them, those at 0 and at the end included.
#include <memory>
#include <string>
#include <vector>

#include "platform/anim/AnimationClip.h"
#include "platform/core/TypeInfo.h"

class Animation final : public Component {
public:
    static void Describe(TypeInfo<Animation>& t);
    // Registers Animation and the clip loader (clips load from ContentRoot()).
    static void RegisterTypes();

    // The default clip (defaultClip, else the first one).
    void Play();
    // Starts it from the beginning; an unknown name logs an error.
    void Play(const std::string& clip);
    void Stop();
    void Stop(const std::string& clip);
    bool IsPlaying() const;
    bool IsPlaying(const std::string& clip) const;
    void SetLayer(const std::string& clip, int layer);
    int Layer(const std::string& clip) const;
    // Seconds into the clip (-1 for an unknown clip).
    float ClipTime(const std::string& clip) const;

    // For players who asked for less motion: clips with a reduced form play
    // it from their next start on (the clip's name stays the same).
    static void ReduceMotion(bool on) { reduceMotion_ = on; }
    static bool MotionReduced() { return reduceMotion_; }

    // A clip made at run time (tests, tools) joins the content's.
    void AddClip(std::shared_ptr<AnimationClip> clip);
    const std::string& DefaultClip() const { return defaultClip; }
    void DefaultClip(const std::string& name) { defaultClip = name; }

private:
    struct State {
        std::shared_ptr<AnimationClip> clip;  // as playing: the listed one or its reduced form
        std::shared_ptr<AnimationClip> listed;
        int layer = 0;
        float time = 0;
        bool playing = false;
        size_t nextEvent = 0;
        unsigned serial = 0;  // bumped on every start and stop
        AnimationClip::Targets targets;
    };

    void OnCreate() override;
    void OnEnable() override;
    void OnFrame() override;

    void PlayNamed(std::string clip) { Play(clip); }
    void BuildStates();
    State* Find(const std::string& clip);
    const State* Find(const std::string& clip) const;
    void Advance(size_t index, float dt);
    void Advance(size_t index, float dt, const AnimationClip& clip, AnimationClip::Targets& targets);
    bool FireUpTo(size_t index, unsigned serial, float t);
    void Fire(const AnimationClip& clip, const AnimationClip::ClipEvent& ev);

    std::vector<std::shared_ptr<AnimationClip>> clips;
    std::string defaultClip;
    bool playAutomatically = true;

    std::vector<State> states_;
    std::vector<size_t> order_;  // kept between frames: a frame allocates nothing
    bool built_ = false;
    static inline bool reduceMotion_ = false;
};
