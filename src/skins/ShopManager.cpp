/*
 * Runs the skin shop: it shows a frame for each catalogue skin, previews the tapped one, and sells
 * it or puts it on. The first OnEnable calls LoadSkins to build the frames, and each opening then
 * marks the worn skin. A tap goes to SkinState, which stores the id in interactingSkinID and sets
 * up the buy button. BuySelect later acts on that stored id, going through BuyItem when the skin
 * is not yet owned. playerCoin is a copy of the coin total, taken at each opening and after each
 * purchase. allSkins is indexed by skin id, so ids must equal catalogue positions.
 */
#include "platform/core/Scene.h"
#include "skins/ShopManager.h"

#include "platform/core/Strings.h"
#include "common/Feedback.h"

#include <charconv>

#include "audio/SoundManager.h"
#include "persistence/DataStream.h"
#include "persistence/PrefKeys.h"
#include "platform/core/Log.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/Mesh.h"
#include "platform/render/SceneRendering.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/app/Lookups.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/Focus.h"
#include "skins/SkinDatabase.h"
#include "skins/SkinManager.h"

void ShopManager::Describe(TypeInfo<ShopManager>& t) {
    t.Field("coinText", &ShopManager::coinText);
    t.Field("skinFrame", &ShopManager::skinFrame);
    t.Field("skinContainer", &ShopManager::skinContainer);
    t.Field("preview", &ShopManager::preview);
    t.Field("halfUV", &ShopManager::halfUV);
    t.Field("fullUV", &ShopManager::fullUV);
    t.Field("buyButton", &ShopManager::buyButton);
    t.Handler("SkinState", &ShopManager::SkinState);
    t.Handler("BuySelect", &ShopManager::BuySelect);
}

void ShopManager::SetChildActive(SceneObject* frame, size_t index, bool on) {
    // A null frame or child is passed over, so callers can hand in a Ref's pointer without testing
    // it first.
    if (!frame) return;
    if (Transform* c = frame->GetTransform().Child(index)) c->Owner()->SetActive(on);
}

void ShopManager::SetButtonLabel(SceneObject* button, const std::string& text) {
    if (!button) return;
    // The label sits on a child object named "ButtonTxt", not on the button object itself, so that
    // child's name must be kept.
    Transform* t = button->GetTransform().FindChild("ButtonTxt");
    TextLabel* label = t ? t->Owner()->GetComponent<TextLabel>() : nullptr;
    if (label)
        label->Text(text);
    else
        Log::Error("ShopManager: '" + button->Name() + "' has no \"ButtonTxt\" label");
}

void ShopManager::OnEnable() {
    // The frames are built once and kept between openings; later openings only move the mark and
    // refresh the coins.
    if (!loaded) LoadSkins();
    Prefs::SetIntIfAbsent(PrefKeys::CurrentSkin, 0);
    if (SkinManager* sm = SkinManager::Instance()) sm->ChangeSkinPreview(Prefs::GetInt(PrefKeys::CurrentSkin));
    Prefs::SetIntIfAbsent(PrefKeys::PlayerCoins, 0);
    playerCoin = DataStream::Coins();
    if (coinText) coinText->Text(std::to_string(playerCoin));
    if (preview) preview->SetActive(true);
    // interactingSkinID still holds the skin last tapped before the shop closed. Its frame loses
    // child 0 before the worn skin's frame gets it. With skin 5 tapped but skin 2 worn, frame 5 is
    // cleared and frame 2 marked.
    if (interactingSkinID < 0 || static_cast<size_t>(interactingSkinID) >= allSkins.size()) {
        Log::Error("ShopManager: no frame for skin " + std::to_string(interactingSkinID));
        return;
    }
    SetChildActive(allSkins[interactingSkinID].Get(), 0, false);
    const int current = Prefs::GetInt(PrefKeys::CurrentSkin);
    if (current < 0 || static_cast<size_t>(current) >= allSkins.size()) {
        Log::Error("ShopManager: the worn skin " + std::to_string(current) + " has no frame");
        return;
    }
    // The shop starts on the worn skin, so BuySelect has a valid id even before the first tap.
    interactingSkinID = current;
    SetChildActive(allSkins[interactingSkinID].Get(), 0, true);
    if (buyButton) {
        SetButtonLabel(&buyButton->Owner(), Strings::Get("shop.selected"));
        buyButton->Interactable(false);
    }
}

void ShopManager::OnDisable() {
    if (preview) preview->SetActive(false);
}

void ShopManager::LoadSkins() {
    // Set before the checks below, so a load that stops on an error is not tried again at the next
    // opening.
    loaded = true;
    const auto sprites = LoadSpriteFolder("Sprites");
    SkinDatabase* db = SkinDatabase::Instance();
    DataStream* ds = DataStream::Instance();
    if (!db || !skinFrame || !skinContainer) {
        Log::Error("ShopManager: no catalogue, frame template or container");
        return;
    }
    const int current = Prefs::GetInt(PrefKeys::CurrentSkin);
    for (const auto& skin : db->Skins()) {
        // Each copy is made from the description of skinFrame and parented to the container.
        // Frames are appended in catalogue order, which is what lets OnEnable and BuySelect find
        // them by id.
        SceneObject* copy = GetScene().Instantiate(Template(skinFrame->Desc()), &skinContainer->GetTransform());
        if (!copy) continue;
        copy->SetActive(true);
        if (Button* b = copy->GetComponent<Button>()) {
            // The listener holds a Ref and tests it before the call, instead of capturing a bare
            // this.
            Ref<ShopManager> self(this);
            b->OnClick().AddListener([self] {
                if (self) self->SkinState();
            });
        }
        // Added before the sprite search, so a skin without a picture still takes its place in the
        // list and later indexes do not shift.
        allSkins.emplace_back(copy);
        std::shared_ptr<Sprite> match;
        // The first sprite named like the skin's texture wins. With no match the frame keeps the
        // template's picture and tag.
        for (const auto& s : sprites)
            if (s && s->name == skin.Texture()) {
                match = s;
                break;
            }
        if (match) {
            if (Image* img = copy->GetComponent<Image>()) img->SetSprite(match);
            if (Transform* tag = copy->GetTransform().Child(1)) {
                if (Transform* price = tag->FindChild("Price"))
                    if (TextLabel* l = price->Owner()->GetComponent<TextLabel>()) l->Text(std::to_string(skin.Value()));
                // Child 1 carries the price, so it is hidden for a skin the player already owns.
                if (ds && ds->unlockedSkins.Contains(skin.ID())) tag->Owner()->SetActive(false);
            }
        }
        if (current == skin.ID()) SetChildActive(copy, 0, true);
        // The name is how SkinState learns which skin was tapped: it parses the number back. The
        // frame for skin 7 must be called "7".
        copy->SetName(std::to_string(skin.ID()));
    }
}

// Takes the tapped frame from the UI focus, since the click listener passes no argument. It moves
// the focus mark, previews the skin and sets the buy button to one of three states: worn, owned or
// for sale.
void ShopManager::SkinState() {
    SceneObject* tapped = UiFocus::Get(GetScene()).Get();
    if (!tapped) return;
    // Every frame's mark is cleared first, so only the tapped one ends up lit.
    for (auto& f : allSkins)
        if (f)
            if (Transform* focus = f->GetTransform().FindChild("Focus Frame")) focus->Owner()->SetActive(false);
    if (Transform* focus = tapped->GetTransform().FindChild("Focus Frame")) focus->Owner()->SetActive(true);
    int id = 0;
    const std::string& name = tapped->Name();
    // A name that does not begin with a number, or whose number does not fit an int, stops here
    // with interactingSkinID unchanged.
    if (std::from_chars(name.data(), name.data() + name.size(), id).ec != std::errc()) {
        Log::Error("ShopManager: the tapped frame '" + name + "' is not named by a skin id");
        return;
    }
    if (SkinManager* sm = SkinManager::Instance()) sm->ChangeSkinPreview(id);
    interactingSkinID = id;
    if (!buyButton) return;
    DataStream* ds = DataStream::Instance();
    // Worn is tested before owned, because a worn skin can be in the owned list too and must read
    // as selected, not as selectable.
    if (id == Prefs::GetInt(PrefKeys::CurrentSkin)) {
        SetButtonLabel(&buyButton->Owner(), Strings::Get("shop.selected"));
        buyButton->Interactable(false);
    } else if (ds && ds->unlockedSkins.Contains(id)) {
        buyButton->Interactable(true);
        SetButtonLabel(&buyButton->Owner(), Strings::Get("shop.select"));
    } else {
        SetButtonLabel(&buyButton->Owner(), Strings::Get("shop.buy"));
        SkinDatabase* db = SkinDatabase::Instance();
        const SkinDatabase::Skin* skin = db ? db->FetchSkinByID(id) : nullptr;
        if (!skin) {
            Log::Error("ShopManager: no skin with id " + std::to_string(id));
            return;
        }
        // Having exactly the price is enough: 100 coins enable a skin that costs 100. With 80 the
        // button keeps the buy text but is disabled, and the tap itself gives the message and
        // shakes the price tag.
        buyButton->Interactable(playerCoin >= skin->Value());
        if (playerCoin < skin->Value()) {
            Feedback::Say(Strings::Get("feedback.coins"));
            if (Transform* tag = tapped->GetTransform().FindChild("Price Tag")) Feedback::Shake(tag->Owner());
        }
    }
}

// Returns true only when the purchase was stored. The coin check is left to SaveWithCoins, whose
// empty result counts as a refusal.
bool ShopManager::BuyItem(int id) {
    SkinDatabase* db = SkinDatabase::Instance();
    const SkinDatabase::Skin* skin = db ? db->FetchSkinByID(id) : nullptr;
    if (!skin) {
        Log::Error("ShopManager: no skin with id " + std::to_string(id) + " to buy");
        return false;
    }
    DataStream* ds = DataStream::Instance();
    if (!ds) {
        Log::Error("ShopManager: no progress store; skin " + std::to_string(id) + " cannot be bought");
        return false;
    }
    // Paid and owned in one step that neither a crash nor a full disk can split.
    const NetList<int32_t> before = ds->unlockedSkins;
    // The id goes in before the save, because the callback below stores the skins through
    // SaveSkins.
    ds->unlockedSkins.Add(id);
    // The price is passed as a negative change, so a skin costing 250 passes -250. Catalogue
    // prices lie from 0 to kMaxPrice, so the negation cannot overflow.
    const auto coins = ds->SaveWithCoins(-skin->Value(), [ds] { ds->SaveSkins(); });
    if (!coins) {
        // Puts back the list copied before Add, so a failed purchase does not leave the skin owned
        // in memory.
        ds->unlockedSkins = before;
        return false;
    }
    playerCoin = *coins;
    if (coinText) coinText->Text(std::to_string(playerCoin));
    return true;
}

// One button serves two jobs: an owned skin is put on at once, any other is bought first and then
// put on. It works on interactingSkinID, as left by SkinState or OnEnable.
void ShopManager::BuySelect() {
    DataStream* ds = DataStream::Instance();
    SkinManager* sm = SkinManager::Instance();
    if (ds && ds->unlockedSkins.Contains(interactingSkinID)) {
        if (sm) sm->ChangeSkin(interactingSkinID);
        if (buyButton) {
            SetButtonLabel(&buyButton->Owner(), Strings::Get("shop.selected"));
            buyButton->Interactable(false);
        }
        if (SoundManager* s = SoundManager::Instance()) s->Play("Tap");
        return;
    }
    SkinDatabase* db = SkinDatabase::Instance();
    if (!db || !db->FetchSkinByID(interactingSkinID)) {
        Log::Error("ShopManager: no skin with id " + std::to_string(interactingSkinID) + " to buy");
        return;
    }
    if (!BuyItem(interactingSkinID)) return;  // nothing was stored; the player was told
    // Bought means worn: the same look and behaviour as Strings::Get("shop.selected") anywhere else.
    if (buyButton) {
        SetButtonLabel(&buyButton->Owner(), Strings::Get("shop.selected"));
        buyButton->Interactable(false);
    }
    if (sm) sm->ChangeSkin(interactingSkinID);
    // The id is used as an index here, so it is checked against the frames. Child 0 goes on and
    // the price in child 1 goes off, as the next opening does not rebuild the frames.
    if (interactingSkinID >= 0 && static_cast<size_t>(interactingSkinID) < allSkins.size()) {
        SetChildActive(allSkins[interactingSkinID].Get(), 0, true);
        SetChildActive(allSkins[interactingSkinID].Get(), 1, false);
    }
    if (SoundManager* s = SoundManager::Instance()) s->Play("Purchase");
}
