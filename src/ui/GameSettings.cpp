/*
 * Keeps volumes, vibration and reduced motion in the preferences and passes them on to sound,
 * vibration and animation. The static getters read the preferences afresh and supply the defaults,
 * so no member holds a second copy. Every change is stored first and then followed by Apply, which
 * reads all the settings back and updates outputs and labels.
 */
#include "ui/GameSettings.h"

#include <algorithm>
#include <cmath>

#include "audio/SoundManager.h"
#include "persistence/PrefKeys.h"
#include "platform/anim/Animation.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Scene.h"
#include "platform/prefs/Prefs.h"
#include "platform/screen/Screen.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TextLabel.h"
#include "platform/core/Strings.h"

void GameSettings::Describe(TypeInfo<GameSettings>& t) {
    t.Field("musicSlider", &GameSettings::musicSlider);
    t.Field("effectsSlider", &GameSettings::effectsSlider);
    t.Field("vibrationText", &GameSettings::vibrationText);
    t.Field("motionText", &GameSettings::motionText);
    t.Field("soundManager", &GameSettings::soundManager);
    t.Handler("ToggleVibration", &GameSettings::ToggleVibration);
    t.Handler("ToggleReduceMotion", &GameSettings::ToggleReduceMotion);
}

namespace {
// Absent means full volume; a stored value outside 0..1 is held inside it.
float Volume(bool present, float v) { return !present || !std::isfinite(v) ? 1.0f : std::clamp(v, 0.0f, 1.0f); }
}  // namespace

// Presence is passed separately so that a stored 0 stays silent and is not taken for a missing
// value. A stored 1.4 gives 1, and so does NaN.
float GameSettings::MusicVolume() {
    return Volume(Prefs::HasKey(PrefKeys::MusicVolume), Prefs::GetFloat(PrefKeys::MusicVolume));
}
float GameSettings::EffectsVolume() {
    return Volume(Prefs::HasKey(PrefKeys::EffectsVolume), Prefs::GetFloat(PrefKeys::EffectsVolume));
}
// With nothing stored, vibration is on.
bool GameSettings::Vibration() { return !Prefs::HasKey(PrefKeys::Vibration) || Prefs::GetInt(PrefKeys::Vibration) != 0; }
bool GameSettings::ReduceMotion() {
    return Prefs::HasKey(PrefKeys::ReduceMotion) ? Prefs::GetInt(PrefKeys::ReduceMotion) != 0
                                                 : Screen::PrefersReducedMotion();
}

// Before any clip can start (some play as their objects are created).
void GameSettings::OnCreate() { Animation::ReduceMotion(ReduceMotion()); }

void GameSettings::OnStart() {
    Ref<GameSettings> self(this);
    if (Slider* s = musicSlider.Get()) {
        // Shows the stored volume without notifying, so opening the screen does not count as a
        // change by the player.
        s->SetValueWithoutNotify(MusicVolume());
        // Stored before Apply, because Apply takes the volumes from the preferences and not from
        // v. The value is stored even if this object is gone by then.
        s->OnChanged([self](float v) {
            Prefs::SetFloat(PrefKeys::MusicVolume, v);
            if (self) self->Apply();
        });
    }
    if (Slider* s = effectsSlider.Get()) {
        s->SetValueWithoutNotify(EffectsVolume());
        s->OnChanged([self](float v) {
            Prefs::SetFloat(PrefKeys::EffectsVolume, v);
            if (self) self->Apply();
        });
    }
    // Brings the outputs and labels in line with the stored settings before the player touches
    // anything.
    Apply();
}

void GameSettings::Apply() {
    if (soundManager) soundManager->SetVolumes(MusicVolume(), EffectsVolume());
    Audio::VibrationOn(Vibration());
    Animation::ReduceMotion(ReduceMotion());
    ShowVibration();
    ShowMotion();
}

void GameSettings::ToggleVibration() {
    // Starts from the effective value, so the first toggle with nothing stored writes 0.
    Prefs::SetInt(PrefKeys::Vibration, Vibration() ? 0 : 1);
    // Must come before the Vibrate call, so that the new setting is already in force when it runs.
    Apply();
    // A taste of what was switched on.
    Audio::Vibrate();
}

// If nothing is stored and the platform asks for less motion, the first toggle stores 0, and from
// then on that 0 counts instead of the platform's wish.
void GameSettings::ToggleReduceMotion() {
    // Stored either way: the player's choice outlasts the platform's.
    Prefs::SetInt(PrefKeys::ReduceMotion, ReduceMotion() ? 0 : 1);
    Apply();
}

// Shows the effective value, so with nothing stored the label follows the platform.
void GameSettings::ShowMotion() {
    if (motionText) motionText->Text(Strings::Get(ReduceMotion() ? "settings.on" : "settings.off"));
}

void GameSettings::ShowVibration() {
    if (vibrationText) vibrationText->Text(Strings::Get(Vibration() ? "settings.on" : "settings.off"));
}
