#include "ui/LevelRecords.h"

#include "common/GameRun.h"
#include "persistence/Records.h"
#include "platform/core/Scene.h"
#include "ui/GameUIManager.h"

void LevelRecords::Describe(TypeInfo<LevelRecords>& t) {
    // After the level loader, which picks the biome the grid shows.
    t.Order(30);
    t.Field("levels", &LevelRecords::levels);
}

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
        const int best = Records::BestStars(biome, static_cast<int>(i));
        // Each slot's first child is its gold star.
        for (int k = 0; k < 3; ++k)
            if (Transform* slot = row->FindChild("Star " + std::to_string(k + 1)))
                if (Transform* gold = slot->Child(0)) gold->Owner()->SetActive(k < best);
    }
}
