/*
 * Keeps an on/off choice in the preferences and shows it as a localised label, rewritten whenever
 * the component is enabled or the choice is toggled.
 */
#include "ui/GhostSetting.h"

#include "persistence/PrefKeys.h"
#include "platform/core/Strings.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/TextLabel.h"

void GhostSetting::Describe(TypeInfo<GhostSetting>& t) {
    t.Field("text", &GhostSetting::text);
    t.Handler("Toggle", &GhostSetting::Toggle);
}

// A key never written counts as on, so the first Toggle stores 0.
bool GhostSetting::On() { return !Prefs::HasKey(PrefKeys::Ghost) || Prefs::GetInt(PrefKeys::Ghost) != 0; }

void GhostSetting::Toggle() {
    Prefs::SetInt(PrefKeys::Ghost, On() ? 0 : 1);
    Show();
}

void GhostSetting::OnEnable() { Show(); }

void GhostSetting::Show() {
    if (text) text->Text(Strings::Get(On() ? "settings.on" : "settings.off"));
}
