#include "platform/core/Scene.h"
#include "game/GameManager.h"

#include <cmath>
#include <limits>

#include "audio/SoundManager.h"
#include "common/Singleton.h"
#include "common/Worlds.h"
#include "gameplay/CharacterActions.h"
#include "gameplay/MeteorSpawner.h"
#include "gameplay/PlanetLoader.h"
#include "gameplay/PlayerController.h"
#include "persistence/DataStream.h"
#include "persistence/PrefKeys.h"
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
    if (PC) {
        PC->Distance(0);
        PC->Coin(0);
    }
    playedLevel = currentLevel;
    if (planetLoader) planetLoader->LoadPlanet();
    StartRoutine(StartDelay(Ref<GameManager>(this)));
}

Routine GameManager::StartDelay(Ref<GameManager> self) {
    co_await WaitSeconds{1.2f};
    GameManager* gm = self.Get();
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

Routine GameManager::FinishGame(float distance) { return LostRun(Ref<GameManager>(this), distance); }

Routine GameManager::FinishGame(float distance, int coins) { return WonRun(Ref<GameManager>(this), distance, coins); }

Routine GameManager::LostRun(Ref<GameManager> self, float distance) {
    co_await WaitSeconds{0.5f};
    GameManager* gm = self.Get();
    if (!gm) co_return;
    Prefs::AddFloat(PrefKeys::TotalDistance, distance);
    if (gm->UI) gm->UI->GameOver();
    Prefs::SetString(PrefKeys::LatestBiome, gm->currentBiome);
    Prefs::SetInt(PrefKeys::LatestLevel, gm->currentLevel);
    if (gm->CA && gm->CA->shiled && gm->CA->shiled->ActiveSelf()) gm->CA->DeactivateShield();
    if (gm->PC) gm->PC->Coin(0);
}

Routine GameManager::WonRun(Ref<GameManager> self, float distance, int coins) {
    co_await WaitSeconds{0.5f};
    GameManager* gm = self.Get();
    if (!gm) co_return;
    const int score = gm->CalculateScore(distance, coins);
    const int stars = gm->CalculateStar(distance, 1);
    Prefs::AddFloat(PrefKeys::TotalDistance, distance);

    DataStream* ds = DataStream::Instance();
    if (!ds) Log::Error("GameManager: no progress store; the level's result is not kept");
    const DataStream::Progress row = ds ? ds->ProgressOf(gm->currentBiome) : DataStream::Progress{};
    if (ds && !row) Log::Error("GameManager: no world '" + gm->currentBiome + "'; the level's result is not kept");
    // The coins and the unlocked level are stored together, so a crash
    // cannot keep one without the other.
    bool credited = false;
    if (row) {
        const int level = gm->currentLevel;
        if (level < 0 || level > 8) {
            Log::Error("GameManager: level index " + std::to_string(level) + " is outside 0 to 8");
        } else {
            (*row.score)[level] = score;
            (*row.star)[level] = stars;
            if (gm->UI) gm->UI->GameFinished(coins, stars);
            if (level != 8) {
                (*row.lock)[level + 1] = true;
                gm->currentLevel = level + 1;
            }
            ds->SaveWithCoins(coins, [&] { ds->SaveWorldData(gm->currentBiome); });
            credited = true;
        }
    }
    if (!credited) Prefs::AddInt(PrefKeys::PlayerCoins, coins);
    Prefs::SetString(PrefKeys::LatestBiome, gm->currentBiome);
    Prefs::SetInt(PrefKeys::LatestLevel, gm->currentLevel);
    if (gm->CA && gm->CA->shiled && gm->CA->shiled->ActiveSelf()) gm->CA->DeactivateShield();
    gm->gameWinCount += 1;
    Prefs::SetInt(PrefKeys::WinCount, gm->gameWinCount);
    if (gm->gameWinCount % 5 == 0) gm->GiftFreeSkin();
}

int GameManager::CalculateScore(float distance, int coins) const {
    // Single precision throughout, as the score always was; an infinite or
    // too large sum is held at the largest int.
    const float sum = static_cast<float>(distanceMult) / distance + static_cast<float>(coins * coinMult);
    if (std::isnan(sum)) return 0;
    if (sum >= 2147483648.0f) return std::numeric_limits<int>::max();
    if (sum <= -2147483648.0f) return std::numeric_limits<int>::min();
    return static_cast<int>(sum);
}

int GameManager::CalculateStar(float distance, int levelMultp) const {
    if (distance < static_cast<float>(30 * levelMultp)) return 3;
    if (distance < static_cast<float>(50 * levelMultp)) return 2;
    if (distance < static_cast<float>(70 * levelMultp)) return 1;
    return 0;
}

void GameManager::GiftFreeSkin() {
    DataStream* ds = DataStream::Instance();
    SkinDatabase* db = SkinDatabase::Instance();
    if (!ds || !db) {
        Log::Error("GameManager: no progress store or skin catalogue for the gift");
        return;
    }
    const int count = static_cast<int>(db->Skins().size());
    // With every skin owned there is nothing to give: no gift, and no endless draw.
    bool anyFree = false;
    for (int id = 0; id < count && !anyFree; ++id) anyFree = !ds->unlockedSkins.Contains(id);
    if (!anyFree) {
        Log::Info("every skin is owned already: no gift");
        return;
    }
    int candidate = 0;
    while (ds->unlockedSkins.Contains(candidate)) candidate = Random::Range(0, count);
    if (UI) UI->GiftFreeSkinUI(candidate);
    if (SkinManager* sm = SkinManager::Instance()) {
        sm->UnlockSkin(candidate);
        sm->Gifted(candidate);
    } else
        Log::Error("GameManager: no SkinManager to unlock the gift");
}

void GameManager::DoubleCoinAdDFnc() { StartRoutine(DoubleCoinAd()); }

Routine GameManager::DoubleCoinAd() { return DoubleCoins(Ref<GameManager>(this)); }

Routine GameManager::DoubleCoins(Ref<GameManager> self) {
    // The reward is fixed and saved the moment the advertisement ends, so
    // moving on or quitting during the count-up loses nothing, and the next
    // run's counter is never read or cleared by it.
    const int c = self && self->PC ? self->PC->Coin() : 0;
    Prefs::AddInt(PrefKeys::PlayerCoins, c);
    if (self && self->PC) self->PC->Coin(0);
    co_await WaitSeconds{0.5f};
    if (!self) co_return;
    if (SoundManager* s = SoundManager::Instance()) s->Play("Coin Increase");
    int t = 0;
    while (self && t < c) {
        t += 10;
        if (self->UI && self->UI->scoreText) self->UI->scoreText->Text(std::to_string(c + t));
        co_await WaitEndOfFrame{};
    }
    if (!self) co_return;
    if (SoundManager* s = SoundManager::Instance()) {
        s->Stop("Coin Increase");
        s->Play("Coin End");
    }
}

void GameManager::ShowBackInPlay() {
    if (GameUIManager* ui = Owner().GetComponent<GameUIManager>()) ui->ResurrectAd();
}
