/*
 * On each enable, reloads the level data and opens or closes the level buttons by the flags of the
 * world being browsed. Without the progress store or the run manager it logs an error and leaves
 * the buttons as they are.
 */
#include "ui/LevelLoader.h"

#include "platform/core/Scene.h"

#include "audio/SoundManager.h"
#include "common/GameRun.h"
#include "common/Singleton.h"
#include "persistence/DataStream.h"
#include "persistence/PrefKeys.h"
#include "platform/core/Log.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Sprite.h"
#include "ui/GameUIManager.h"


void LevelLoader::Describe(TypeInfo<LevelLoader>& t) { t.Field("levels", &LevelLoader::levels); }

void LevelLoader::OnEnable() {
    SceneObject* g = GetScene().Find("Game Manager");
    GameRun* manager = g ? g->GetComponent<GameRun>() : nullptr;
    gm = manager;
    DataStream* ds = DataStream::Instance();
    if (!ds || !manager) {
        Log::Error("LevelLoader: no progress store or run manager");
        return;
    }
    ds->LoadLevelData();
    // The world being browsed; it becomes the current one only when a level is chosen.
    GameUIManager* ui = g->GetComponent<GameUIManager>();
    // With no UI manager beside the run manager, the current world stands in.
    const DataStream::Progress progress = ds->ProgressOf(ui ? ui->MenuBiome() : manager->CurrentBiome());
    if (!progress) return;
    // Starts at 1, so the first level's button is never touched here.
    for (size_t i = 1; i < levels.size(); ++i) {
        Button* b = levels[i] ? levels[i]->GetComponent<Button>() : nullptr;
        // A true flag means the level can be chosen.
        if (b && i < progress.lock->size()) b->Interactable((*progress.lock)[i]);
    }
}
