/*
 * Moves the game between menus, run, win and loss, and keeps the distance, coin and level texts
 * current. Handlers report the new screen through Go and also switch the panel objects themselves,
 * so the panels still change when there is no Screens instance. GameRun holds the current world,
 * level and play state; a world that is only being browsed waits in menuBiome until SelectLevel
 * hands it over. OnStart looks up the player and planet loader, and code that uses them allows for
 * their absence.
 */
#include "platform/core/Scene.h"
#include "ui/GameUIManager.h"

#include <cstdio>

#include "ads/AdsManager.h"
#include "audio/SoundManager.h"
#include "common/GameRun.h"
#include "common/Screens.h"
#include "gameplay/PlanetLoader.h"
#include "gameplay/PlayerController.h"
#include "persistence/PrefKeys.h"
#include "persistence/Records.h"
#include "platform/core/Strings.h"
#include "platform/anim/Animation.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/io/Resources.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/app/Lookups.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/TextLabel.h"
#include "ui/BackgroundEditor.h"
#include "persistence/DataStream.h"

void GameUIManager::Describe(TypeInfo<GameUIManager>& t) {
    t.Order(10);
    t.Field("scoreText", &GameUIManager::scoreText);
    t.Field("levelPassed", &GameUIManager::levelPassed);
    t.Field("levelFailed", &GameUIManager::levelFailed);
    t.Field("gameplay", &GameUIManager::gameplay);
    t.Field("mainMenu", &GameUIManager::mainMenu);
    t.Field("biomeMenu", &GameUIManager::biomeMenu);
    t.Field("levelMenu", &GameUIManager::levelMenu);
    t.Field("background", &GameUIManager::background);
    t.Field("nextBtn", &GameUIManager::nextBtn);
    t.Field("levelText", &GameUIManager::levelText);
    t.Field("distanceUIText", &GameUIManager::distanceUIText);
    t.Field("distancePassedText", &GameUIManager::distancePassedText);
    t.Field("distanceLoseText", &GameUIManager::distanceLoseText);
    t.Field("coinText", &GameUIManager::coinText);
    t.Field("shieldButton", &GameUIManager::shieldButton);
    t.Field("tutorial", &GameUIManager::tutorial);
    t.Field("giftSkinPanel", &GameUIManager::giftSkinPanel);
    t.Field("giftedSkin", &GameUIManager::giftedSkin);
    t.Field("mainCam", &GameUIManager::mainCam);
    t.Field("mutedSprite", &GameUIManager::mutedSprite);
    t.Field("notMutedSprite", &GameUIManager::notMutedSprite);
    t.Field("muteButton", &GameUIManager::muteButton);
    t.Field("soundManager", &GameUIManager::soundManager);
    t.Field("newBest", &GameUIManager::newBest);
    t.Handler("Play", &GameUIManager::Play);
    t.Handler("Replay", &GameUIManager::Replay);
    t.Handler("NextLevel", &GameUIManager::NextLevel);
    t.Handler("MainMenu", &GameUIManager::MainMenu);
    t.Handler("LevelMenu", &GameUIManager::LevelMenu);
    t.Handler("SelectBiome", &GameUIManager::SelectBiome);
    t.Handler("SelectLevel", &GameUIManager::SelectLevel);
    t.Handler("ClosePanel", &GameUIManager::ClosePanel);
    t.Handler("OpenPanel", &GameUIManager::OpenPanel);
    t.Handler("ToggleSound", &GameUIManager::ToggleSound);
    t.Handler("ButtonTapSound", &GameUIManager::ButtonTapSound);
}

namespace {
// The buffer holds any float: the largest has 39 digits before the point, so sign, point, decimal
// and terminator still fit in 64. 12.34 becomes "12.3".
std::string OneDecimal(float v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.1f", static_cast<double>(v));
    return buf;
}
void SetActive(const Ref<SceneObject>& o, bool on) {
    if (o) o->SetActive(on);
}
// Does nothing without a Screens instance, which is why callers also switch their panels with
// SetActive.
void Go(ScreenId s) {
    if (Screens* screens = Screens::Instance()) screens->Go(s);
}
}  // namespace

std::string GameUIManager::Metres(float distance) { return Strings::Format("unit.metres", OneDecimal(distance)); }

// Keeps the distance it wrote in shownDistance, which OnFrame compares with the live one to notice
// a fresh start.
void GameUIManager::ShowDistance() {
    if (!distanceUIText || !pc) return;
    shownDistance = pc->Distance();
    distanceUIText->Text(Metres(shownDistance));
}

void GameUIManager::OnCreate() {
    // Unlike the other singletons, a second copy goes on after destroying its object.
    if (!instance_)
        instance_ = this;
    else if (instance_.Get() != this)
        GetScene().Destroy(&Owner());
    // The listeners have to be in place before the tutorial is opened below, since they are what
    // shows its panel on that path.
    FollowOverlays();
    if (Prefs::GetInt(PrefKeys::FirstRun) == 0) {
        if (Screens* screens = Screens::Instance())
            screens->Open(ScreenId::Tutorial);
        else
            SetActive(tutorial, true);
    }
}

// Shop and settings have no field here and are found by their scene path, so renaming those
// objects breaks the lookup. The run screen has no entry and gives null.
SceneObject* GameUIManager::PanelOf(ScreenId s) {
    switch (s) {
    case ScreenId::MainMenu: return mainMenu.Get();
    case ScreenId::WorldMenu: return biomeMenu.Get();
    case ScreenId::LevelGrid: return levelMenu.Get();
    case ScreenId::Passed: return levelPassed.Get();
    case ScreenId::Failed: return levelFailed.Get();
    case ScreenId::Tutorial: return tutorial.Get();
    case ScreenId::Gift: return giftSkinPanel.Get();
    case ScreenId::Shop: return GetScene().FindPath("Canvas/Shop");
    case ScreenId::Settings: return GetScene().FindPath("Canvas/Settings");
    default: return nullptr;
    }
}

void GameUIManager::FollowOverlays() {
    Screens* screens = Screens::Instance();
    if (!screens) return;
    // The panels of these overlays are shown exactly while their screen is up.
    Ref<GameUIManager> self(this);
    // Each listener looks its panel up when it fires, not now, so a panel that appears later is
    // still found.
    for (ScreenId s : {ScreenId::Tutorial, ScreenId::Gift, ScreenId::Settings}) {
        screens->OnEnter(s, [self, s] {
            if (self)
                if (SceneObject* p = self->PanelOf(s)) p->SetActive(true);
        });
        screens->OnLeave(s, [self, s] {
            if (self)
                if (SceneObject* p = self->PanelOf(s)) p->SetActive(false);
        });
    }
}

void GameUIManager::OnStart() {
    // Without a "Player" object pc stays null, and the distance texts are left as they are.
    if (SceneObject* player = GetScene().Find("Player")) pc = player->GetComponent<PlayerController>();
    planetLoader = GetComponent<PlanetLoader>();
    // The sound button remembers its state across launches; restoring it does not vibrate.
    if (Prefs::GetInt(PrefKeys::SoundMuted) == 1) {
        muted = true;
        // ShowMuted picks the picture from muted, so the flag is set first.
        ShowMuted();
        if (soundManager) soundManager->SetMuted(true);
    }
    UpdateCoin();
    LevelText();
}

void GameUIManager::ShowMuted() {
    if (muteButton)
        if (Image* img = muteButton->TargetGraphic()) img->SetSprite(muted ? mutedSprite : notMutedSprite);
}

// If the pill shows 57.3 and a new run puts the distance at 0, then 0 < 57.3 refreshes it in that
// same frame instead of waiting for the next third one.
void GameUIManager::OnFrame() {
    GameRun* gm = GameRun::Instance();
    // While the HUD is up, not only while the ball rolls: a new run or a
    // second chance starts from 0 before play resumes, and the pill says so.
    const Screens* screens = Screens::Instance();
    // Without screen state, the HUD counts as up only while a run is playing.
    const bool hud = screens ? screens->Base() == ScreenId::Run : gm && gm->IsPlaying();
    // Every third frame as the ball rolls; at once when the distance starts over.
    if (hud && (Time::FrameCount() % 3 == 0 || (pc && pc->Distance() < shownDistance))) ShowDistance();
    if (Input::GetKeyDown(Key::A)) KeyA();
}

// Tests the whole parent chain, so a panel left on under a hidden parent does not count as shown.
bool GameUIManager::Shown(const Ref<SceneObject>& o) { return o && o->ActiveInHierarchy(); }

// The key stands for Next (or Replay after a loss) where those buttons are,
// and for a restart while the ball rolls; behind any menu it does nothing.
void GameUIManager::KeyA() {
    GameRun* gm = GameRun::Instance();
    const Screens* screens = Screens::Instance();
    // Without Screens the answer is worked out from the visible panels, overlays first because
    // they can cover a result panel. Gift stands for the tutorial too, as the key does nothing on
    // either.
    const ScreenId now = screens                                   ? screens->Current()
                         : Shown(giftSkinPanel) || Shown(tutorial) ? ScreenId::Gift
                         : Shown(levelPassed)                      ? ScreenId::Passed
                         : Shown(levelFailed)                      ? ScreenId::Failed
                         : Shown(gameplay)                         ? ScreenId::Run
                                                                   : ScreenId::MainMenu;
    if (now == ScreenId::Passed)
        NextLevel();
    else if (now == ScreenId::Failed)
        Replay(levelFailed.Get());
    else if (now == ScreenId::Run && gm && gm->IsPlaying())
        // A restart: the ball waits for the start delay like any new run.
        Replay(nullptr);
}

// Gives the browsed world if there is one, else the run's own. The static empty string gives the
// returned reference something that outlives the call when there is no run. The reference may
// point at menuBiome, so it changes when that does.
const std::string& GameUIManager::MenuBiome() const {
    static const std::string none;
    if (!menuBiome.empty()) return menuBiome;
    GameRun* gm = GameRun::Instance();
    return gm ? gm->CurrentBiome() : none;
}

// A null target is passed over quietly, while a target without an Animation is logged.
void GameUIManager::PlayClip(SceneObject* target, const char* clip) {
    if (!target) return;
    if (Animation* a = target->GetComponent<Animation>())
        a->Play(clip);
    else
        Log::Error(std::string("GameUIManager: '") + target->Name() + "' has no Animation for " + clip);
}

void GameUIManager::Sound(const char* name) {
    if (soundManager) soundManager->Play(name);
}

void GameUIManager::UpdateCoin() {
    if (coinText) coinText->Text(std::to_string(DataStream::Coins()));
}

// Levels count from 0 inside and from 1 on screen, so level 0 reads as 1. The world's name is the
// tail of the text key, so each world needs a "biome." entry.
void GameUIManager::LevelText() {
    GameRun* gm = GameRun::Instance();
    if (levelText && gm)
        levelText->Text(Strings::Get("biome." + gm->CurrentBiome()) + "\n" +
                        Strings::Format("level.n", std::to_string(gm->CurrentLevel() + 1)));
}

// Only changes the view: no run is started through GameRun here, and the main menu object is not
// switched off, only its clip is played.
void GameUIManager::Play() {
    PlayClip(mainCam.Get(), "CameraAnim");
    PlayClip(background.Get(), "CloudDisappear");
    PlayClip(mainMenu.Get(), "Start_Game");
    Go(ScreenId::Run);
    SetActive(gameplay, true);
    // Zeroed before ShowDistance, so the HUD does not open with the last run's distance.
    if (pc) pc->Distance(0);
    ShowDistance();
}

// go is the panel to hide and may be null, as when KeyA restarts a rolling ball. After a win on
// level 3, CurrentLevel may already be 4 while PlayedLevel is 3, so 3 is set again; a negative
// PlayedLevel leaves the level alone.
void GameUIManager::Replay(SceneObject* go) {
    if (go) go->SetActive(false);
    if (GameRun* gm = GameRun::Instance()) {
        // A won run has already moved on to the next level; Replay plays the one just played.
        if (gm->PlayedLevel() >= 0) gm->CurrentLevel(gm->PlayedLevel());
        // Play is turned off before StartGame, so a restart in mid-roll begins from the same state
        // as a run that has ended.
        gm->IsPlaying(false);
        gm->StartGame();
    }
    Go(ScreenId::Run);
    SetActive(gameplay, true);
    ShowDistance();
    LevelText();
}

// Does not raise the level itself: after a win the run manager has already moved on, and raising
// it here would skip one.
void GameUIManager::NextLevel() {
    SetActive(levelPassed, false);
    if (GameRun* gm = GameRun::Instance()) gm->StartGame();
    Go(ScreenId::Run);
    SetActive(gameplay, true);
    ShowDistance();
    LevelText();
}

void GameUIManager::MainMenu(SceneObject* go) {
    SetActive(gameplay, false);
    // Nothing of the run goes on behind the menu: not its start, not its end.
    if (GameRun* gm = GameRun::Instance()) gm->EndRun();
    Go(ScreenId::MainMenu);
    if (go) go->SetActive(false);
    SetActive(shieldButton, true);
    LevelText();
    if (planetLoader) planetLoader->LoadPlanet();
    PlayClip(background.Get(), "CloudAppear");
    PlayClip(mainCam.Get(), "CameraAnimBack");
    PlayClip(mainMenu.Get(), "Back_Menu");
    // The total is read again because it may have changed since the menu was last up.
    UpdateCoin();
}

void GameUIManager::LevelMenu() {
    // Forgets any world browsed earlier, so MenuBiome falls back to the run's world until another
    // is tapped.
    menuBiome.clear();
    Go(ScreenId::WorldMenu);
    SetActive(mainMenu, false);
    SetActive(biomeMenu, true);
}

void GameUIManager::SelectBiome(std::string biomeName) {
    // Only browsed: Back leaves the world and level as they were.
    menuBiome = biomeName;
    // menuBiome is set before the grid is shown, so code that asks MenuBiome as the grid opens
    // gets the tapped world.
    Go(ScreenId::LevelGrid);
    SetActive(biomeMenu, false);
    SetActive(levelMenu, true);
}

// Turns browsing into a choice: the browsed world and the tapped level are handed to GameRun, and
// the main menu comes back up.
void GameUIManager::SelectLevel(int level) {
    GameRun* gm = GameRun::Instance();
    // With nothing browsed, the run keeps its world and only the level changes.
    if (gm && !menuBiome.empty()) gm->CurrentBiome(menuBiome);
    menuBiome.clear();
    if (gm) gm->CurrentLevel(level);
    Go(ScreenId::MainMenu);
    SetActive(levelMenu, false);
    SetActive(mainMenu, true);
    // Called after world and level are set, as are LevelText and ChangeBG, which read them from
    // GameRun.
    if (planetLoader) planetLoader->LoadPlanet();
    LevelText();
    if (BackgroundEditor* bg = BackgroundEditor::Instance(); bg && gm) bg->ChangeBG(gm->CurrentBiome());
}

// A panel that is a screen of its own goes through the screen state, so
// what is up is always known; any other object is simply shown or hidden.
std::optional<ScreenId> GameUIManager::ScreenOf(const SceneObject* panel) {
    // Needed because PanelOf gives null for a panel that is not there: a null argument would
    // otherwise match the first such screen.
    if (!panel) return std::nullopt;
    for (ScreenId s : {ScreenId::MainMenu, ScreenId::WorldMenu, ScreenId::LevelGrid, ScreenId::Shop, ScreenId::Passed,
                       ScreenId::Failed, ScreenId::Tutorial, ScreenId::Gift, ScreenId::Settings})
        if (PanelOf(s) == panel) return s;
    return std::nullopt;
}

// Only overlays are closed through the screen state. A base screen's panel is just hidden, and the
// screen state does not hear of it.
void GameUIManager::ClosePanel(SceneObject* gm) {
    Screens* screens = Screens::Instance();
    const auto s = ScreenOf(gm);
    if (screens && s && Screens::IsOverlay(*s)) screens->Close(*s);
    if (gm) gm->SetActive(false);
}

// Unlike ClosePanel, this reports any known screen, overlay or not. Setting the panel active
// afterwards covers objects that are not screens, and the case without a Screens instance.
void GameUIManager::OpenPanel(SceneObject* gm) {
    Screens* screens = Screens::Instance();
    if (const auto s = ScreenOf(gm); screens && s) screens->Open(*s);
    if (gm) gm->SetActive(true);
}

// Shows the loss panel with the distance reached and then offers the "Resurrect" ad. ResurrectAd
// reverses the panel changes made here.
void GameUIManager::GameOver() {
    Go(ScreenId::Failed);
    SetActive(levelFailed, true);
    SetActive(gameplay, false);
    if (distanceLoseText && pc) distanceLoseText->Text(Metres(pc->Distance()));
    Sound("Lose");
    PlayClip(levelFailed.Get(), "Level_Failed");
    if (AdsManager* ads = AdsManager::Instance()) ads->Offer("Resurrect");
}

// Restores only the screen and the HUD; it does not touch GameRun, so resuming play is up to the
// caller.
void GameUIManager::ResurrectAd() {
    Go(ScreenId::Run);
    SetActive(levelFailed, false);
    SetActive(gameplay, true);
    ShowDistance();
}

// Must run while GameRun still holds the level just won, since both the record and the choice of
// clip read CurrentLevel. Without a run nothing is submitted and the new-best mark stays off;
// without a player the record gets -1 as its distance.
void GameUIManager::GameFinished(int coin, int star) {
    Go(ScreenId::Passed);
    GameRun* gm = GameRun::Instance();
    // Before the run manager moves on to the next level, and before the panel
    // shows the records: this run's level.
    const bool best = gm && Records::SubmitWin(gm->CurrentBiome(), gm->CurrentLevel(), star,
                                               pc ? pc->Distance() : -1.0f, coin).Any();
    SetActive(levelPassed, true);
    SetActive(gameplay, false);
    if (scoreText) scoreText->Text(std::to_string(coin));
    if (distancePassedText && pc) distancePassedText->Text(Metres(pc->Distance()));
    Sound("Win");
    SetActive(nextBtn, false);
    if (AdsManager* ads = AdsManager::Instance()) ads->Offer("Double Coin");
    SetActive(newBest, best);
    // Levels count from 0, so 8 is the one shown as level 9, and it has a closing clip of its own.
    const char* finish = gm && gm->CurrentLevel() == 8 ? "Level_Finish_Last" : "Level_Finish";
    Animation* anim = levelPassed ? levelPassed->GetComponent<Animation>() : nullptr;
    // By this point the panel, texts and record are done, so a missing Animation costs only the
    // clips.
    if (!anim) {
        Log::Error("GameUIManager: the level-passed panel has no Animation");
        return;
    }
    anim->SetLayer(finish, 123);
    anim->Play(finish);
    // Two stars play "Star_2"; with none, no star clip is played.
    if (star >= 1) anim->Play("Star_" + std::to_string(star));
}

// Picks the picture by position in the sprite folder, whereas the shop matches by texture name, so
// the folder's order has to follow the skin ids. With 12 sprites, ids 0 to 11 have a picture; any
// other leaves the panel open with the picture it had.
void GameUIManager::GiftFreeSkinUI(int skinID) {
    if (Screens* screens = Screens::Instance()) screens->Open(ScreenId::Gift);
    SetActive(giftSkinPanel, true);
    const auto sprites = LoadSpriteFolder("Sprites");
    if (skinID < 0 || static_cast<size_t>(skinID) >= sprites.size()) {
        Log::Error("GameUIManager: no sprite for gifted skin " + std::to_string(skinID));
        return;
    }
    if (giftedSkin) giftedSkin->SetSprite(sprites[skinID]);
}

// The flag here and the sound manager's own state are flipped separately. They stay in step
// because OnStart mutes both and each tap flips both once, so muting the sound manager elsewhere
// would make the button show the wrong state.
void GameUIManager::ToggleSound() {
    muted = !muted;
    ShowMuted();
    if (soundManager) soundManager->ToggleMute();
    Prefs::SetInt(PrefKeys::SoundMuted, muted ? 1 : 0);
}

void GameUIManager::ButtonTapSound() { Sound("Tap"); }
