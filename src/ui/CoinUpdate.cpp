/*
 * Writes the stored coin total into a text label when enabled, or on demand through RefreshAll.
 */
#include "platform/core/Scene.h"
#include "ui/CoinUpdate.h"

#include "persistence/PrefKeys.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/TextLabel.h"
#include "persistence/DataStream.h"

void CoinUpdate::Describe(TypeInfo<CoinUpdate>& t) { t.Field("coin", &CoinUpdate::coin); }

void CoinUpdate::OnEnable() {
    if (coin) coin->Text(std::to_string(DataStream::Coins()));
}

// Labels that are not active are skipped; they read the total in OnEnable when next shown.
void CoinUpdate::RefreshAll(Scene& scene) {
    for (SceneObject* root : scene.Roots())
        for (CoinUpdate* c : root->GetComponentsInChildren<CoinUpdate>(true))
            if (c->IsActive()) c->OnEnable();
}
