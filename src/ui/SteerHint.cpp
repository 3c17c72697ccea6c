/*
 * Polls steering input during a run and shows the hint until the first steer, which is stored as a
 * preference and keeps the hint hidden in later runs too.
 */
#include "ui/SteerHint.h"

#include <cmath>

#include "common/GameRun.h"
#include "persistence/PrefKeys.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/prefs/Prefs.h"

void SteerHint::Describe(TypeInfo<SteerHint>& t) { t.Field("hint", &SteerHint::hint); }

bool SteerHint::Steered() { return Prefs::GetInt(PrefKeys::Steered) == 1; }

void SteerHint::OnStart() {
    if (SceneObject* g = GetScene().Find("Game Manager")) gm = g->GetComponent<GameRun>();
    Show(false);
}

void SteerHint::Show(bool on) {
    if (SceneObject* h = hint.Get(); h && h->ActiveSelf() != on) h->SetActive(on);
}

void SteerHint::OnFrame() {
    if (Steered() || !gm || !gm->IsPlaying()) {
        Show(false);
        return;
    }
    bool steering = Input::Steer() != 0;
    if (Input::TouchCount() > 0) {
        const Touch& t = Input::GetTouch(0);
        // Just the first finger is read, and it must move at least 1 unit sideways in a frame, so
        // a resting touch leaves the hint up.
        steering = steering || (t.phase == TouchPhase::Moved && std::fabs(t.deltaPosition.x) >= 1.0f);
    }
    if (steering) {
        Prefs::SetInt(PrefKeys::Steered, 1);
        Show(false);
        return;
    }
    Show(true);
}
