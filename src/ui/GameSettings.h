#pragma once
// The settings screen: music and effects volumes (sliders) and vibration on
// or off. Kept in the preferences, read once at start and applied at once
// on every change.
#include "platform/core/TypeInfo.h"

class Slider;
class TextLabel;
class SoundManager;

class GameSettings final : public Component {
public:
    static void Describe(TypeInfo<GameSettings>& t);

    void ToggleVibration();

    static float MusicVolume();
    static float EffectsVolume();
    static bool Vibration();

private:
    void OnStart() override;
    void Apply();
    void ShowVibration();

    Ref<Slider> musicSlider;
    Ref<Slider> effectsSlider;
    Ref<TextLabel> vibrationText;
    Ref<SoundManager> soundManager;
};
