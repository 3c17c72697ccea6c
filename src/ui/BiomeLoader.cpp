/*
 * Brings the biome buttons in line with stored progress each time the component is enabled. The
 * name of a button's object is the key throughout: it is looked up in the progress store and then
 * in the world list. Buttons whose name is not in the store stay as they are.
 */
#include "ui/BiomeLoader.h"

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


void BiomeLoader::Describe(TypeInfo<BiomeLoader>& t) {
    t.Field("biomes", &BiomeLoader::biomes);
    t.Field("desert", &BiomeLoader::desert);
    t.Field("fossil", &BiomeLoader::fossil);
    t.Field("candy", &BiomeLoader::candy);
    t.Field("egypt", &BiomeLoader::egypt);
    t.Field("racing", &BiomeLoader::racing);
}

void BiomeLoader::OnEnable() {
    DataStream* ds = DataStream::Instance();
    if (!ds) {
        Log::Error("BiomeLoader: no progress store");
        return;
    }
    ds->LoadLevelData();
    // Pairs the field names a world entry can use with the sprites set here, so a world whose
    // field is "candy" gets the candy sprite.
    const std::pair<const char*, std::shared_ptr<Sprite>*> bound[] = {
        {"desert", &desert}, {"fossil", &fossil}, {"candy", &candy}, {"egypt", &egypt}, {"racing", &racing}};
    // Starts at 1, leaving the first button as it was laid out.
    for (size_t i = 1; i < biomes.size(); ++i) {
        SceneObject* o = biomes[i].Get();
        // A name found in biomeLock has its overlay taken off, so the set lists opened worlds.
        if (!o || !ds->biomeLock.Contains(o->Name())) continue;
        if (Transform* overlay = o->GetTransform().Child(0)) overlay->Owner()->SetActive(false);
        const World* w = Worlds::Find(o->Name());
        if (!w) continue;
        std::shared_ptr<Sprite> picture;
        bool found = false;
        for (const auto& [field, sprite] : bound)
            if (w->field == field) picture = *sprite, found = true;
        // A world without design fields shows the emblem its entry names.
        if (!found && w->field.empty()) picture = Assets::Load<Sprite>(w->emblem), found = true;
        if (!found) continue;
        if (Button* b = o->GetComponent<Button>())
            if (Image* img = b->TargetGraphic()) img->SetSprite(picture);
    }
}
