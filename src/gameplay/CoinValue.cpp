/*
 * Whenever a coin is enabled, it takes its worth from the current biome and writes it on its
 * label.
 */
#include "platform/core/Scene.h"
#include "gameplay/CoinValue.h"

#include "common/Worlds.h"
#include "common/GameRun.h"
#include "platform/ui/TextLabel.h"

void CoinValue::Describe(TypeInfo<CoinValue>&) {}

int CoinValue::WorthIn(const std::string& biome) {
    const World* w = Worlds::Find(biome);
    return w ? w->coinWorth : -1;
}

void CoinValue::OnEnable() {
    if (!GM || GM->Owner().PendingDestroy()) {
        SceneObject* o = GetScene().Find("Game Manager");
        GM = o ? o->GetComponent<GameRun>() : nullptr;
    }
    if (!GM) return;
    // A negative worth, as for an unknown biome, keeps the earlier value; 0 is accepted.
    if (const int worth = WorthIn(GM->CurrentBiome()); worth >= 0) value_ = worth;
    TextLabel* label = GetComponent<TextLabel>();
    if (!label) label = Owner().GetComponentInChildren<TextLabel>(false);
    if (label) label->Text(std::to_string(value_));
}
