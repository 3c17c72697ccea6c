/*
 * Sells the worlds after the first and wires their menu buttons. OnStart walks the rows from Table
 * and gives each button it finds one listener: an owned world opens through GameUIManager, a
 * locked one goes to UnlockBiome. Ownership is kept in DataStream's biomeLock, which, despite its
 * name, lists the worlds already owned. A purchase changes that list, saves it together with the
 * coins, and only then swaps the button's picture and listener, so a failed save leaves the menu
 * as it was.
 */
#include "ui/LevelUnlocker.h"

#include <algorithm>

#include "platform/core/Scene.h"
#include "ui/CoinUpdate.h"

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
#include "platform/core/Strings.h"
#include "common/Feedback.h"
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

namespace {
// Ties a world's field name to the two members that serve it, as member pointers, so one static
// table works for any instance.
struct Bound {
    const char* field;
    Ref<Button> LevelUnlocker::*button;
    std::shared_ptr<Sprite> LevelUnlocker::*unlocked;
};
}  // namespace

// Rows hold pointers to the button and picture, not copies, so they are only good while this
// component lives.
std::vector<LevelUnlocker::Row> LevelUnlocker::Table() {
    static const Bound bound[] = {{"desert", &LevelUnlocker::desert, &LevelUnlocker::desertUnlocked},
                                  {"fossil", &LevelUnlocker::fossil, &LevelUnlocker::fossilUnlocked},
                                  {"candy", &LevelUnlocker::candy, &LevelUnlocker::candyUnlocked},
                                  {"egypt", &LevelUnlocker::egypt, &LevelUnlocker::egyptUnlocked},
                                  {"racing", &LevelUnlocker::racing, &LevelUnlocker::racingUnlocked}};
    // Every world but the first, which a player has from the start.
    std::vector<Row> rows;
    const auto& all = Worlds::All();
    for (size_t i = 1; i < all.size(); ++i) {
        const World& w = all[i];
        Row row{w.name, w.price, nullptr, nullptr};
        for (const Bound& b : bound)
            if (w.field == b.field) row.button = &(this->*b.button), row.unlocked = &(this->*b.unlocked);
        // A world with no members of its own is looked up by scene path and asset name. The result
        // is cached in stored_ even when no button was found, so later calls do not search again.
        if (!row.button) {
            auto [it, fresh] = stored_.try_emplace(w.name);
            if (fresh) {
                SceneObject* o = w.menuButton.empty() ? nullptr : GetScene().FindPath(w.menuButton);
                it->second.button = o ? o->GetComponent<Button>() : nullptr;
                it->second.unlocked = Assets::Load<Sprite>(w.emblem);
            }
            row.button = &it->second.button;
            row.unlocked = &it->second.unlocked;
        }
        rows.push_back(row);
    }
    return rows;
}

// Relies on the button's first child being the lock overlay, the same child that holds the price
// tag UnlockBiome shakes.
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
        // Without a DataStream every world is treated as locked.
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

// The first world and unknown names have no row, so they are ignored.
void LevelUnlocker::UnlockBiome(std::string biome) {
    const std::vector<Row> table = Table();
    const auto it = std::find_if(table.begin(), table.end(), [&](const Row& r) { return biome == r.name; });
    if (it == table.end()) return;
    const Row& row = *it;
    // Having exactly the price is enough: at a price of 300, 299 coins are refused and 300 go
    // through.
    if (DataStream::Coins() < row.price) {
        // Say why nothing opens, and shake the price that is too high.
        Feedback::Say(Strings::Get("feedback.coins"));
        if (Button* b = row.button->Get())
            if (Transform* lock = b->GetTransform().Child(0))
                if (Transform* tag = lock->FindChild("Price Tag")) Feedback::Shake(tag->Owner());
        return;
    }
    DataStream* ds = DataStream::Instance();
    if (!ds) {
        Log::Error("LevelUnlocker: no progress store; " + biome + " cannot be bought");
        return;
    }
    // Paid and owned in one step that neither a crash nor a full disk can split.
    const NetList<std::string> before = ds->biomeLock;
    // The list must change before the save, because the callback writes it out; the copy taken
    // above restores it on failure.
    ds->biomeLock.Add(biome);
    if (!ds->SaveWithCoins(-row.price, [ds] { ds->SaveBiomeData(); })) {
        ds->biomeLock = before;  // nothing was stored; the player was told
        return;
    }
    Button* b = row.button->Get();
    if (b) {
        ShowUnlocked(*b, *row.unlocked);
        // The buying listener has to go first, or the next tap would charge for the same world
        // again, as nothing above checks for ownership.
        b->OnClick().RemoveAllListeners();
        Ref<LevelUnlocker> self(this);
        b->OnClick().AddListener([self, biome] {
            if (self && self->GUIM) self->GUIM->SelectBiome(biome);
        });
    }
    if (GUIM) GUIM->UpdateCoin();
    CoinUpdate::RefreshAll(GetScene());
    if (SoundManager* s = SoundManager::Instance()) s->Play("Purchase");
}
