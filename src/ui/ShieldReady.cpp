/*
 * Keeps the badge active while the player's CharacterActions reports a shield; if none was found
 * at the start, the badge stays hidden.
 */
#include "ui/ShieldReady.h"

#include "gameplay/CharacterActions.h"
#include "platform/core/Scene.h"

void ShieldReady::Describe(TypeInfo<ShieldReady>& t) { t.Field("badge", &ShieldReady::badge); }

void ShieldReady::OnStart() {
    if (SceneObject* p = GetScene().Find("Player")) ca = p->GetComponent<CharacterActions>();
    OnFrame();
}

void ShieldReady::OnFrame() {
    const bool on = ca && ca->IsShield();
    if (SceneObject* b = badge.Get(); b && b->ActiveSelf() != on) b->SetActive(on);
}
