#include "platform/core/Scene.h"
#include "game/GameManager.h"

#include <cmath>
#include <limits>

#include "audio/SoundManager.h"
#include "common/Screens.h"
#include "common/Singleton.h"
#include "common/Worlds.h"
#include "game/Ghost.h"
#include "game/RunRecorder.h"
#include "gameplay/CharacterActions.h"
#include "gameplay/MeteorSpawner.h"
#include "gameplay/PlanetLoader.h"
#include "gameplay/PlayerController.h"
#include "persistence/DataStream.h"
#include "persistence/PrefKeys.h"
#include "platform/app/HostPage.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/TextLabel.h"
#include "skins/SkinDatabase.h"
#include "skins/SkinManager.h"
#include "ui/GameUIManager.h"

void GameManager::Describe(TypeInfo<GameManager>& t) {
    t.Order(50);
    t.Field("isPlaying", &GameManager::isPlaying);
    t.Field("gameWinCount", &GameManager::gameWinCount);
    t.Field("currentBiome", &GameManager::currentBiome);
    t.Field("currentLevel", &GameManager::currentLevel);
    t.Handler("StartGame", &GameManager::StartGame);
    t.Handler("DoubleCoinAdDFnc", &GameManager::DoubleCoinAdDFnc);
}

// The cast is unchecked: it holds only while the object that claimed the GameRun instance in
// OnCreate is a GameManager.
GameManager* GameManager::Instance() { return static_cast<GameManager*>(GameRun::Instance()); }

void GameManager::OnCreate() { ClaimInstance<GameRun>(instance_, this); }

void GameManager::OnStart() {
    UI = GetComponent<GameUIManager>();
    planetLoader = GetComponent<PlanetLoader>();
    if (SceneObject* player = GetScene().Find("Player")) {
        PC = player->GetComponent<PlayerController>();
        CA = player->GetComponent<CharacterActions>();
    } else {
        Log::Error("GameManager: no scene object named \"Player\"");
    }
    // Leaving the run and its cards for a menu ends the run, however the
    // player got there (Menu, Back, a level chosen, the pilot).
    if (Screens* screens = Screens::Instance()) {
        Ref<GameManager> self(this);
        for (ScreenId s : {ScreenId::Run, ScreenId::Passed, ScreenId::Failed})
            screens->OnLeave(s, [self] {
                Screens* sc = Screens::Instance();
                if (self && sc && !sc->InRunFlow()) self->EndRun();
            });
    }
    LoadSkin();
    if (Prefs::HasKey(PrefKeys::WinCount))
        gameWinCount = Prefs::GetInt(PrefKeys::WinCount);
    else
        Prefs::SetIntIfAbsent(PrefKeys::WinCount, gameWinCount);
}

void GameManager::LoadSkin() {
    const int id = Prefs::GetInt(PrefKeys::CurrentSkin);
    if (SkinManager* sm = SkinManager::Instance())
        sm->ChangeSkin(id);
    else
        Log::Error("GameManager: no SkinManager to apply skin " + std::to_string(id));
}

void GameManager::StartGame() {
    // Every run is recorded from here, and its random numbers start from its own seed.
    Random::Seed(RunRecorder::BeginRun(currentBiome, currentLevel));
    if (PC) {
        PC->Distance(0);
        PC->Coin(0);
    }
    playedLevel = currentLevel;
    // A new run: whatever the last one left pending ends with it.
    ++runId;
    runEnded = false;
    if (planetLoader) planetLoader->LoadPlanet();
    Ghost::RunBegins(currentBiome, currentLevel);
    StartRoutine(StartDelay(Ref<GameManager>(this), runId));
}

void GameManager::EndRun() {
    ++runId;
    runEnded = false;
    isPlaying = false;
}

void GameManager::ResumeRun() {
    runEnded = false;
    isPlaying = true;
}

GameManager* GameManager::Still(const Ref<GameManager>& self, unsigned run) {
    GameManager* gm = self.Get();
    return gm && gm->runId == run ? gm : nullptr;
}

Routine GameManager::StartDelay(Ref<GameManager> self, unsigned run) {
    co_await WaitSeconds{1.2f};
    GameManager* gm = Still(self, run);
    if (!gm) co_return;
    gm->isPlaying = true;
    const World* world = Worlds::Find(gm->currentBiome);
    if (world && world->meteors) {
        SceneObject* planet = gm->GetScene().FindWithTag("Planet");
        MeteorSpawner* spawner = planet ? planet->GetComponent<MeteorSpawner>() : nullptr;
        if (spawner)
            gm->StartRoutine(spawner->SpawnMeteor());
        else
            Log::Error("GameManager: the active planet of " + world->name + " has no MeteorSpawner");
    }
}

// The first end of a run is the one that counts: the caller checks
// RunEnded before it asks, so a trap and the hole met in one step end the
// run once.
Routine GameManager::FinishGame(float distance) {
    runEnded = true;
    RunRecorder::EndRun(false, 0, distance, PC ? PC->Coin() : 0);
    return LostRun(Ref<GameManager>(this), runId, distance);
}

Routine GameManager::FinishGame(float distance, int coins) {
    runEnded = true;
    RunRecorder::EndRun(true, CalculateStar(distance, 1), distance, coins);
    return WonRun(Ref<GameManager>(this), runId, distance, coins);
}

Routine GameManager::LostRun(Ref<GameManager> self, unsigned run, float distance) {
    co_await WaitSeconds{0.5f};
    GameManager* gm = Still(self, run);
    if (!gm) co_return;
    Prefs::AddFloat(PrefKeys::TotalDistance, distance);
    if (gm->UI) gm->UI->GameOver();
    Prefs::SetString(PrefKeys::LatestBiome, gm->currentBiome);
    Prefs::SetInt(PrefKeys::LatestLevel, gm->currentLevel);
    if (gm->CA && gm->CA->shiled && gm->CA->shiled->ActiveSelf()) gm->CA->DeactivateShield();
    if (gm->PC) gm->PC->Coin(0);
}

Routine GameManager::WonRun(Ref<GameManager> self, unsigned run, float distance, int coins) {
    co_await WaitSeconds{0.5f};
    GameManager* gm = Still(self, run);
    if (!gm) co_return;
    RunRecorder::KeepBest();
    const int score = gm->CalculateScore(distance, coins);
    const int stars = gm->CalculateStar(distance, 1);

    DataStream* ds = DataStream::Instance();
    if (!ds) Log::Error("GameManager: no progress store; the level's result is not kept");
    const DataStream::Progress row = ds ? ds->ProgressOf(gm->currentBiome) : DataStream::Progress{};
    if (ds && !row) Log::Error("GameManager: no world '" + gm->currentBiome + "'; the level's result is not kept");
    const int level = gm->currentLevel;
    const bool inRange = level >= 0 && level <= 8;
    if (row && !inRange) Log::Error("GameManager: level index " + std::to_string(level) + " is outside 0 to 8");
    const bool opens = row && inRange;
    const int next = opens && level != 8 ? level + 1 : level;
    const int wins = gm->gameWinCount + 1;
    const int gift = ds && wins % 5 == 0 ? gm->DrawGift() : -1;

    // A win is one commit: the coins, the level it opens, the gift, the win
    // count, the distance and the level to resume at are stored together, so
    // neither a crash nor a full disk keeps some without the others.
    const DataStream::LockArray lockBefore = opens ? *row.lock : DataStream::LockArray{};
    const NetList<int32_t> skinsBefore = ds ? ds->unlockedSkins : NetList<int32_t>{};
    if (opens && level != 8) (*row.lock)[level + 1] = true;
    auto record = [&] {
        Prefs::AddFloat(PrefKeys::TotalDistance, distance);
        if (opens) ds->SaveWorldData(gm->currentBiome);
        if (gift >= 0) {
            if (SkinManager* sm = SkinManager::Instance())
                sm->UnlockSkin(gift);
            else
                Log::Error("GameManager: no SkinManager to unlock the gift");
        }
        Prefs::SetString(PrefKeys::LatestBiome, gm->currentBiome);
        Prefs::SetInt(PrefKeys::LatestLevel, next);
        Prefs::SetInt(PrefKeys::WinCount, wins);
    };
    bool stored;
    if (ds) {
        stored = ds->SaveWithCoins(coins, record).has_value();
    } else {
        Prefs::Begin();
        record();
        Prefs::AddInt(PrefKeys::PlayerCoins, coins);
        stored = Prefs::Commit();
    }
    if (!stored && ds) {
        // Nothing was kept (the player was told): the session goes on as before the win.
        if (opens) *row.lock = lockBefore;
        ds->unlockedSkins = skinsBefore;
    }
    if (opens) {
        (*row.score)[level] = score;
        (*row.star)[level] = stars;
        if (gm->UI) gm->UI->GameFinished(coins, stars);
    }
    if (gm->CA && gm->CA->shiled && gm->CA->shiled->ActiveSelf()) gm->CA->DeactivateShield();
    if (!stored) co_return;
    gm->currentLevel = next;
    gm->gameWinCount = wins;
    HostPage::LevelWon();
    if (gift >= 0)
        if (SkinManager* sm = SkinManager::Instance()) sm->Gifted(gift);  // the panel offers to wear it
    if (gift >= 0 && gm->UI) gm->UI->GiftFreeSkinUI(gift);
}

// Shorter distances score higher. With the default multipliers, distance 40 and 12 coins give
// 10000 / 40 + 12 * 10 = 370.
int GameManager::CalculateScore(float distance, int coins) const {
    // Single precision throughout, as the score always was; an infinite or
    // too large sum is held at the largest int.
    const float sum = static_cast<float>(distanceMult) / distance + static_cast<float>(coins * coinMult);
    if (std::isnan(sum)) return 0;
    // Converting an out-of-range float to int is undefined, so the limits are tested first. The
    // largest int has no exact float, hence the comparison with 2 to the power 31, which has one.
    if (sum >= 2147483648.0f) return std::numeric_limits<int>::max();
    if (sum <= -2147483648.0f) return std::numeric_limits<int>::min();
    return static_cast<int>(sum);
}

// The bounds are exclusive: with a multiplier of 1, 29.9 earns three stars, 30 two, 50 one and 70
// none.
int GameManager::CalculateStar(float distance, int levelMultp) const {
    if (distance < static_cast<float>(30 * levelMultp)) return 3;
    if (distance < static_cast<float>(50 * levelMultp)) return 2;
    if (distance < static_cast<float>(70 * levelMultp)) return 1;
    return 0;
}

int GameManager::DrawGift() const {
    DataStream* ds = DataStream::Instance();
    SkinDatabase* db = SkinDatabase::Instance();
    if (!ds || !db) {
        Log::Error("GameManager: no progress store or skin catalogue for the gift");
        return -1;
    }
    const int count = static_cast<int>(db->Skins().size());
    // With every skin owned there is nothing to give: no gift, and no endless draw.
    bool anyFree = false;
    for (int id = 0; id < count && !anyFree; ++id) anyFree = !ds->unlockedSkins.Contains(id);
    if (!anyFree) {
        Log::Info("every skin is owned already: no gift");
        return -1;
    }
    int candidate = 0;
    while (ds->unlockedSkins.Contains(candidate)) candidate = Random::Range(0, count);
    return candidate;
}

void GameManager::DoubleCoinAdDFnc() { StartRoutine(DoubleCoinAd()); }

Routine GameManager::DoubleCoinAd() { return DoubleCoins(Ref<GameManager>(this), runId); }

Routine GameManager::DoubleCoins(Ref<GameManager> self, unsigned run) {
    // The reward is fixed and saved the moment the advertisement ends, so
    // moving on or quitting during the count-up loses nothing, and the next
    // run's counter is never read or cleared by it.
    const int c = self && self->PC ? self->PC->Coin() : 0;
    if (DataStream* ds = DataStream::Instance())
        ds->SaveWithCoins(c, [] {});  // a full disk is told there
    else
        Prefs::AddInt(PrefKeys::PlayerCoins, c);
    if (self && self->PC) self->PC->Coin(0);
    co_await WaitSeconds{0.5f};
    if (!Still(self, run)) co_return;
    if (SoundManager* s = SoundManager::Instance()) s->Play("Coin Increase");
    int t = 0;
    while (Still(self, run) && t < c) {
        t += 10;
        if (self->UI && self->UI->scoreText) self->UI->scoreText->Text(std::to_string(c + t));
        co_await WaitEndOfFrame{};
    }
    SoundManager* s = SoundManager::Instance();
    if (!s) co_return;
    // Cut short by the next run or the menu, the count-up's sound stops too.
    s->Stop("Coin Increase");
    if (Still(self, run)) s->Play("Coin End");
}

// Looks the UI up on the owner instead of using the UI field, so it does not depend on OnStart
// having run.
void GameManager::ShowBackInPlay() {
    if (GameUIManager* ui = Owner().GetComponent<GameUIManager>()) ui->ResurrectAd();
}
