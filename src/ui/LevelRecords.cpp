#include "ui/LevelRecords.h"

#include "common/GameRun.h"
#include "persistence/Records.h"
#include "platform/core/Scene.h"
#include "ui/GameUIManager.h"
#include "platform/core/Strings.h"
#include "platform/ui/TextLabel.h"

#include <cstdio>

void LevelRecords::Describe(TypeInfo<LevelRecords>& t) {
    // After the level loader, which picks the biome the grid shows.
    t.Order(30);
    t.Field("levels", &LevelRecords::levels);
}

namespace {
// The fewest metres and the most coins over the button, or nothing for a level never won.
void ShowBest(SceneObject& button, const Records::Level& rec) {
    Transform* row = button.GetTransform().FindChild("Best");
    if (!row) return;
    row->Owner()->SetActive(rec.distance >= 0 || rec.coins >= 0);
    char b[32];
    std::snprintf(b, sizeof b, "%.1f", static_cast<double>(rec.distance));
    if (Transform* d = row->FindChild("Distance"))
        if (auto* t = d->Owner()->GetComponent<TextLabel>()) t->Text(rec.distance >= 0 ? Strings::Format("records.metres", b) : "");
    if (Transform* c = row->FindChild("Coins"))
        if (auto* t = c->Owner()->GetComponent<TextLabel>()) t->Text(rec.coins >= 0 ? std::to_string(rec.coins) : "");
}
}  // namespace

void LevelRecords::OnEnable() {
    GameRun* gm = GameRun::Instance();
    if (!gm) return;
    // The world the grid shows, which is the current one only once a level of it is chosen.
    const GameUIManager* ui = gm->Owner().GetComponent<GameUIManager>();
    const std::string& biome = ui ? ui->MenuBiome() : gm->CurrentBiome();
    for (size_t i = 0; i < levels.size(); ++i) {
        SceneObject* b = levels[i].Get();
        Transform* row = b ? b->GetTransform().FindChild("Record") : nullptr;
        if (!row) continue;
        const Records::Level rec = Records::Of(biome, static_cast<int>(i));
        const int best = rec.stars;
        ShowBest(*b, rec);
        // Each slot's first child is its gold star.
        for (int k = 0; k < 3; ++k)
            if (Transform* slot = row->FindChild("Star " + std::to_string(k + 1)))
                if (Transform* gold = slot->Child(0)) gold->Owner()->SetActive(k < best);
    }
}
