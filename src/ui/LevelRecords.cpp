#include "ui/LevelRecords.h"

#include "common/GameRun.h"
#include "persistence/Records.h"
#include "platform/core/Scene.h"

void LevelRecords::Describe(TypeInfo<LevelRecords>& t) {
    // After the level loader, which picks the biome the grid shows.
    t.Order(30);
    t.Field("levels", &LevelRecords::levels);
}

void LevelRecords::OnEnable() {
    GameRun* gm = GameRun::Instance();
    if (!gm) return;
    for (size_t i = 0; i < levels.size(); ++i) {
        SceneObject* b = levels[i].Get();
        Transform* row = b ? b->GetTransform().FindChild("Record") : nullptr;
        if (!row) continue;
        const int best = Records::BestStars(gm->CurrentBiome(), static_cast<int>(i));
        // Each slot's first child is its gold star.
        for (int k = 0; k < 3; ++k)
            if (Transform* slot = row->FindChild("Star " + std::to_string(k + 1)))
                if (Transform* gold = slot->Child(0)) gold->Owner()->SetActive(k < best);
    }
}
