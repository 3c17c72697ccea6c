/*
 * Matches the background picture to a world, once at start from the run's current biome and again
 * on each ChangeBG call, such as when GameUIManager picks a level. The world's index chooses
 * between the sprites set on the component and the one named in the world list.
 */
#include "ui/BackgroundEditor.h"

#include "platform/core/Scene.h"

#include "audio/SoundManager.h"
#include "common/Worlds.h"
#include "common/GameRun.h"
#include "common/Singleton.h"
#include "platform/core/Assets.h"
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
    if (GameRun* gm = GameRun::Instance()) ChangeBG(gm->CurrentBiome());
}

void BackgroundEditor::ChangeBG(std::string biome) {
    const int i = Worlds::IndexOf(biome);
    // An unknown biome gives a negative index and leaves the present picture. With four sprites in
    // biomeBG, index 3 uses the last of them and index 4 loads by name.
    if (i < 0 || !background) return;
    // The scene's list covers the worlds it was laid out with; a world after
    // them shows the background its entry names.
    if (static_cast<size_t>(i) < biomeBG.size())
        background->SetSprite(biomeBG[i]);
    else
        background->SetSprite(Assets::Load<Sprite>(Worlds::All()[i].background));
}
