#pragma once
// The settings screen: music and effects volumes (sliders), vibration on or
// off, and less motion on or off (absent: as the platform asks). Kept in the
// preferences, read once at start and applied at once on every change.
#include "platform/core/TypeInfo.h"

class Slider;
class TextLabel;
class SoundManager;

class GameSettings final : public Component {
public:
    static void Describe(TypeInfo<GameSettings>& t);

    void ToggleVibration();
    void ToggleReduceMotion();

    static float MusicVolume();
    static float EffectsVolume();
    static bool Vibration();
    static bool ReduceMotion();

private:
    void OnCreate() override;
    void OnStart() override;
    void Apply();
    void ShowVibration();
    void ShowMotion();

    Ref<Slider> musicSlider;
    Ref<Slider> effectsSlider;
    Ref<TextLabel> vibrationText;
    Ref<TextLabel> motionText;
    Ref<SoundManager> soundManager;
};
