/*
 * Shows the hint while the phone is sideways and the screen wider than tall, setting its state
 * only on a change.
 */
#include "ui/RotateHint.h"

#include "platform/core/Scene.h"
#include "platform/screen/Screen.h"

void RotateHint::Describe(TypeInfo<RotateHint>& t) { t.Field("hint", &RotateHint::hint); }

void RotateHint::OnStart() { OnFrame(); }

void RotateHint::OnFrame() {
    const bool on = Screen::PhoneSideways() && Screen::Width() > Screen::Height();
    if (SceneObject* h = hint.Get(); h && h->ActiveSelf() != on) h->SetActive(on);
}
