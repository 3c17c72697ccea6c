#include "ui/BackgroundEditor.h"

#include "platform/core/Scene.h"

#include "audio/SoundManager.h"
#include "game/Biomes.h"
#include "game/GameManager.h"
#include "game/Singleton.h"
#include "persistence/DataStream.h"
#include "persistence/PrefKeys.h"
#include "platform/core/Log.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Sprite.h"
#include "ui/GameUIManager.h"


void BackgroundEditor::Describe(TypeInfo<BackgroundEditor>& t) {
    t.Field("background", &BackgroundEditor::background);
    t.Field("biomeBG", &BackgroundEditor::biomeBG);
    t.Handler("ChangeBG", &BackgroundEditor::ChangeBG);
}

BackgroundEditor* BackgroundEditor::Instance() { return IsLive(_instance) ? _instance.Get() : nullptr; }

void BackgroundEditor::OnCreate() { ClaimInstance(_instance, this); }

void BackgroundEditor::OnStart() {
    if (GameManager* gm = GameManager::Instance()) ChangeBG(gm->CurrentBiome());
}

void BackgroundEditor::ChangeBG(std::string biome) {
    const int i = Biomes::IndexOf(biome);
    if (i < 0 || static_cast<size_t>(i) >= biomeBG.size() || !background) return;
    background->SetSprite(biomeBG[i]);
}
