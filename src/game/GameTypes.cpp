#include "game/GameTypes.h"

#include "ads/AdsManager.h"
#include "audio/SoundManager.h"
#include "game/Autopilot.h"
#include "common/Worlds.h"
#include "game/GameManager.h"
#include "gameplay/CameraFollow.h"
#include "gameplay/CandyMeteor.h"
#include "gameplay/CharacterActions.h"
#include "gameplay/CoinValue.h"
#include "gameplay/Gravity.h"
#include "gameplay/GravityBody.h"
#include "gameplay/MeteorSpawner.h"
#include "gameplay/PlanetControl.h"
#include "gameplay/PlanetLoader.h"
#include "gameplay/PlayerController.h"
#include "persistence/DataStream.h"
#include "platform/core/Scene.h"
#include "platform/io/File.h"
#include "platform/serial/Nrbf.h"
#include "platform/serial/NrbfJson.h"
#include "gameplay/AspectRatio.h"
#include "gameplay/PlanetSky.h"
#include "skins/ShopManager.h"
#include "skins/SkinDatabase.h"
#include "skins/SkinManager.h"
#include "ui/CoinUpdate.h"
#include "common/Feedback.h"
#include "ui/GameSettings.h"
#include "ui/GameUIManager.h"
#include "ui/LevelRecords.h"
#include "ui/PauseMenu.h"
#include "ui/QuitButton.h"
#include "ui/BackgroundEditor.h"
#include "ui/BiomeLoader.h"
#include "ui/LevelLoader.h"
#include "ui/LevelUnlocker.h"
#include "ui/SafeAreaDetection.h"
#include "ui/HolePointer.h"
#include "ui/SafeAreaPanel.h"
#include "ui/Star.h"

void RegisterGameComponents() {
    TypeRegistry::Register<GameManager>("GameManager");
    TypeRegistry::Register<PlanetControl>("PlanetControl");
    TypeRegistry::Register<PlayerController>("PlayerController");
    TypeRegistry::Register<Gravity>("Gravity");
    TypeRegistry::Register<GravityBody>("GravityBody");
    TypeRegistry::Register<CharacterActions>("CharacterActions");
    TypeRegistry::Register<PlanetLoader>("PlanetLoader");
    TypeRegistry::Register<MeteorSpawner>("MeteorSpawner");
    TypeRegistry::Register<CandyMeteor>("CandyMeteor");
    TypeRegistry::Register<CameraFollow>("CameraFollow");
    TypeRegistry::Register<AspectRatio>("AspectRatio");
    TypeRegistry::Register<PlanetSky>("PlanetSky");
    TypeRegistry::Register<CoinValue>("CoinValue");
    TypeRegistry::Register<CoinUpdate>("CoinUpdate");
    TypeRegistry::Register<DataStream>("DataStream");
    TypeRegistry::Register<GameUIManager>("GameUIManager");
    TypeRegistry::Register<Star>("Star");
    TypeRegistry::Register<LevelUnlocker>("LevelUnlocker");
    TypeRegistry::Register<BiomeLoader>("BiomeLoader");
    TypeRegistry::Register<LevelLoader>("LevelLoader");
    TypeRegistry::Register<BackgroundEditor>("BackgroundEditor");
    TypeRegistry::Register<SkinDatabase>("SkinDatabase");
    TypeRegistry::Register<SkinManager>("SkinManager");
    TypeRegistry::Register<ShopManager>("ShopManager");
    TypeRegistry::Register<SoundManager>("SoundManager");
    TypeRegistry::Register<AdsManager>("AdsManager");
    TypeRegistry::Register<SafeAreaDetection>("SafeAreaDetection");
    TypeRegistry::Register<SafeAreaPanel>("SafeAreaPanel");
    TypeRegistry::Register<PauseMenu>("PauseMenu");
    TypeRegistry::Register<GameSettings>("GameSettings");
    TypeRegistry::Register<LevelRecords>("LevelRecords");
    TypeRegistry::Register<Feedback>("Feedback");
    TypeRegistry::Register<QuitButton>("QuitButton");
    TypeRegistry::Register<HolePointer>("HolePointer");
}

std::string LoadGameContent(const std::string& contentDir) {
    return Worlds::Load(contentDir, {DataStream::kBiomeFile, DataStream::kSkinsFile});
}

namespace {
nlohmann::json Vec(const glm::vec3& v) { return {v.x, v.y, v.z}; }

nlohmann::json DecodeSave(const std::string& name) {
    auto bytes = File::ReadBytes(DataStream::PathForDocumentsFile(name));
    if (!bytes) return nullptr;
    try {
        return NrbfToJson(ReadNrbf(std::span<const uint8_t>(*bytes)));
    } catch (const SerializationError&) {
        return nullptr;
    }
}

void FillDump(nlohmann::json& d) {
    nlohmann::json saves = nlohmann::json::object();
    for (const std::string& name : DataStream::FileNames()) saves[name] = DecodeSave(name);
    d["saves"] = saves;
    if (GameManager* gm = GameManager::Instance())
        d["game"] = {{"IsPlaying", gm->IsPlaying()},
                     {"CurrentBiome", gm->CurrentBiome()},
                     {"CurrentLevel", gm->CurrentLevel()},
                     {"gameWinCount", gm->gameWinCount}};
    Scene* scene = Scene::Current();
    if (!scene) return;
    if (SceneObject* ball = scene->Find("Player")) {
        nlohmann::json b;
        if (auto* pc = ball->GetComponent<PlayerController>()) {
            b["Distance"] = pc->Distance();
            b["Coin"] = pc->Coin();
        }
        if (auto* ca = ball->GetComponent<CharacterActions>()) b["shield"] = ca->IsShield();
        b["position"] = Vec(ball->GetTransform().Position());
        d["ball"] = b;
    }
    if (SceneObject* planet = scene->FindWithTag("Planet")) d["planet"] = planet->Name();
}
}  // namespace

GameHooks MakeGameHooks() {
    GameHooks h;
    h.registerTypes = RegisterGameComponents;
    h.loadContent = LoadGameContent;
    h.fillDump = FillDump;
    h.isPlaying = []() -> std::optional<bool> {
        if (GameManager* gm = GameManager::Instance()) return gm->IsPlaying();
        return std::nullopt;
    };
    h.autopilotFrame = [](Scene& scene, const FrameLoop& loop) { Autopilot::Drive(scene, loop); };
    h.startLevel = [](const std::string& biome, int level) {
        GameManager* gm = GameManager::Instance();
        if (!gm || Worlds::IndexOf(biome) < 0) return false;
        gm->CurrentBiome(biome);
        gm->CurrentLevel(level);
        // As the Play button does: leave the menu and start the run.
        if (GameUIManager* ui = gm->Owner().GetComponent<GameUIManager>()) ui->Play();
        gm->StartGame();
        return true;
    };
    return h;
}
