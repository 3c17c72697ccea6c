/*
 * Matches each level button's lock to whether that button can be pressed, frame by frame, and
 * rewrites the hint under a visible lock.
 */
#include "ui/LockHints.h"

#include <string>

#include "platform/core/Scene.h"
#include "platform/core/Strings.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextLabel.h"

void LockHints::Describe(TypeInfo<LockHints>& t) { t.Field("levels", &LockHints::levels); }

void LockHints::OnFrame() {
    // The index doubles as the number in the hint: the fourth button, i = 3, names level 3, so the
    // order of levels matters.
    for (size_t i = 0; i < levels.size(); ++i) {
        SceneObject* level = levels[i].Get();
        Button* b = level ? level->GetComponent<Button>() : nullptr;
        Transform* lock = level ? level->GetTransform().FindChild("Lock") : nullptr;
        if (!b || !lock) continue;
        const bool locked = !b->Interactable();
        SceneObject& l = *lock->Owner();
        if (l.ActiveSelf() != locked) l.SetActive(locked);
        if (!locked) continue;
        // Winning the level before opens this one.
        if (Transform* t = lock->FindChild("Hint"))
            if (TextLabel* label = t->Owner()->GetComponent<TextLabel>())
                label->Text(Strings::Format("level.locked", std::to_string(i)));
    }
}
