#include "ui/LevelUnlocker.h"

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


void LevelUnlocker::Describe(TypeInfo<LevelUnlocker>& t) {
    t.Field("desertUnlocked", &LevelUnlocker::desertUnlocked);
    t.Field("fossilUnlocked", &LevelUnlocker::fossilUnlocked);
    t.Field("candyUnlocked", &LevelUnlocker::candyUnlocked);
    t.Field("egyptUnlocked", &LevelUnlocker::egyptUnlocked);
    t.Field("racingUnlocked", &LevelUnlocker::racingUnlocked);
    t.Field("desert", &LevelUnlocker::desert);
    t.Field("fossil", &LevelUnlocker::fossil);
    t.Field("candy", &LevelUnlocker::candy);
    t.Field("egypt", &LevelUnlocker::egypt);
    t.Field("racing", &LevelUnlocker::racing);
    t.Field("levels", &LevelUnlocker::levels);
    t.Handler("UnlockBiome", &LevelUnlocker::UnlockBiome);
}

int LevelUnlocker::PriceOf(const std::string& biome) {
    // Up by 5000 a biome to "Egypt"; "Racing" is dearer.
    static const std::pair<const char*, int> prices[] = {
        {"Desert", 5000}, {"Fossil", 10000}, {"Candy", 15000}, {"Egypt", 20000}, {"Racing", 30000}};
    for (const auto& [name, price] : prices)
        if (biome == name) return price;
    return -1;
}

std::vector<LevelUnlocker::Row> LevelUnlocker::Table() {
    return {{"Desert", 5000, &desert, &desertUnlocked},
            {"Fossil", 10000, &fossil, &fossilUnlocked},
            {"Candy", 15000, &candy, &candyUnlocked},
            {"Egypt", 20000, &egypt, &egyptUnlocked},
            {"Racing", 30000, &racing, &racingUnlocked}};
}

void LevelUnlocker::ShowUnlocked(Button& b, const std::shared_ptr<Sprite>& picture) {
    if (Image* img = b.TargetGraphic()) img->SetSprite(picture);
    if (Transform* overlay = b.GetTransform().Child(0)) overlay->Owner()->SetActive(false);
}

void LevelUnlocker::OnStart() {
    GUIM = GetComponent<GameUIManager>();
    DataStream* ds = DataStream::Instance();
    for (const Row& row : Table()) {
        Button* b = row.button->Get();
        if (!b) {
            Log::Error(std::string("LevelUnlocker: no button for ") + row.name);
            continue;
        }
        const std::string name = row.name;
        Ref<LevelUnlocker> self(this);
        if (ds && ds->biomeLock.Contains(name)) {
            b->OnClick().AddListener([self, name] {
                if (self && self->GUIM) self->GUIM->SelectBiome(name);
            });
            ShowUnlocked(*b, *row.unlocked);
        } else {
            b->OnClick().AddListener([self, name] {
                if (self) self->UnlockBiome(name);
            });
        }
    }
}

void LevelUnlocker::UnlockBiome(std::string biome) {
    const int price = PriceOf(biome);
    if (price < 0) return;
    Row row{};
    for (const Row& r : Table())
        if (biome == r.name) row = r;
    if (Prefs::GetInt(PrefKeys::PlayerCoins) < price) return;
    Prefs::SetInt(PrefKeys::PlayerCoins, Prefs::GetInt(PrefKeys::PlayerCoins) - price);
    Button* b = row.button->Get();
    if (b) {
        ShowUnlocked(*b, *row.unlocked);
        b->OnClick().RemoveAllListeners();
        Ref<LevelUnlocker> self(this);
        b->OnClick().AddListener([self, biome] {
            if (self && self->GUIM) self->GUIM->SelectBiome(biome);
        });
    }
    if (DataStream* ds = DataStream::Instance()) {
        ds->biomeLock.Add(biome);
        ds->SaveBiomeData();
    } else {
        Log::Error("LevelUnlocker: no progress store; the purchase of " + biome + " is not saved");
    }
    if (GUIM) GUIM->UpdateCoin();
    if (SoundManager* s = SoundManager::Instance()) s->Play("Purchase");
}
