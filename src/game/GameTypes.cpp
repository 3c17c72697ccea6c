/*
 * Connects the game to the platform's host by filling a GameHooks table with plain functions and
 * small lambdas, which the host calls for type registration, content loading, level and replay
 * starts, state dumps and progress transfer. The helpers look up the run manager and the scene
 * anew at each call, so they keep no pointers of their own between calls. Actions report failure
 * through their return value: false from a level start, a text from the others, where an empty
 * text means success. A dump leaves out or nulls what it can't find.
 */
#include "game/GameTypes.h"

#include "ads/AdsManager.h"
#include "audio/SoundManager.h"
#include "game/Autopilot.h"
#include "common/Worlds.h"
#include "game/GameManager.h"
#include "game/Ghost.h"
#include "game/RunRecorder.h"
#include "platform/prefs/Preferences.h"
#include "platform/prefs/Prefs.h"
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
#include "common/Screens.h"
#include "ui/GameSettings.h"
#include "ui/GameUIManager.h"
#include "ui/LevelRecords.h"
#include "ui/PassedRecords.h"
#include "ui/GhostSetting.h"
#include "ui/PauseMenu.h"
#include "ui/ProgressTransfer.h"
#include "ui/QuitButton.h"
#include "ui/LockHints.h"
#include "ui/RetryOffer.h"
#include "ui/ShieldReady.h"
#include "ui/RotateHint.h"
#include "ui/SteerHint.h"
#include "ui/BackgroundEditor.h"
#include "ui/BiomeLoader.h"
#include "ui/LevelLoader.h"
#include "ui/LevelUnlocker.h"
#include "ui/SafeAreaDetection.h"
#include "ui/HolePointer.h"
#include "ui/SafeAreaPanel.h"
#include "ui/Star.h"

// Each string is the name a type is registered under. It is written apart from the C++ class name,
// so renaming a class leaves its registered name as it was until the string is edited too.
void RegisterGameComponents() {
    RunRecorder::Install();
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
    TypeRegistry::Register<PassedRecords>("PassedRecords");
    TypeRegistry::Register<GhostSetting>("GhostSetting");
    TypeRegistry::Register<Ghost>("Ghost");
    TypeRegistry::Register<Feedback>("Feedback");
    TypeRegistry::Register<QuitButton>("QuitButton");
    TypeRegistry::Register<Screens>("Screens");
    TypeRegistry::Register<ProgressTransfer>("ProgressTransfer");
    TypeRegistry::Register<RetryOffer>("RetryOffer");
    TypeRegistry::Register<ShieldReady>("ShieldReady");
    TypeRegistry::Register<LockHints>("LockHints");
    TypeRegistry::Register<RotateHint>("RotateHint");
    TypeRegistry::Register<SteerHint>("SteerHint");
    TypeRegistry::Register<HolePointer>("HolePointer");
}

std::string LoadGameContent(const std::string& contentDir) {
    return Worlds::Load(contentDir, {DataStream::kBiomeFile, DataStream::kSkinsFile});
}

namespace {
// Returns false before touching the manager when there is none or when the biome is unknown, so a
// refused start leaves the current choice alone. The level number is passed on as given, without a
// range check here. Both values are set before StartGame, which takes no arguments and so can't be
// told them directly.
bool StartLevel(const std::string& biome, int level) {
    GameManager* gm = GameManager::Instance();
    if (!gm || Worlds::IndexOf(biome) < 0) return false;
    gm->CurrentBiome(biome);
    gm->CurrentLevel(level);
    // As the Play button does: leave the menu and start the run.
    if (GameUIManager* ui = gm->Owner().GetComponent<GameUIManager>()) ui->Play();
    gm->StartGame();
    return true;
}

// Gives a JSON array in x, y, z order: (1, 2, 3) becomes [1.0, 2.0, 3.0].
nlohmann::json Vec(const glm::vec3& v) { return {v.x, v.y, v.z}; }

// Gives JSON null both for a file that can't be read and for bytes that don't decode, so one bad
// save doesn't stop the rest of the dump. Other exception types still pass through to the caller.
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
    // Made an object at once, so that "saves" would read {} and not null if there were no file
    // names.
    nlohmann::json saves = nlohmann::json::object();
    for (const std::string& name : DataStream::FileNames()) saves[name] = DecodeSave(name);
    d["saves"] = saves;
    if (GameManager* gm = GameManager::Instance())
        d["game"] = {{"IsPlaying", gm->IsPlaying()},
                     {"CurrentBiome", gm->CurrentBiome()},
                     {"CurrentLevel", gm->CurrentLevel()},
                     {"gameWinCount", gm->gameWinCount}};
    if (const Screens* screens = Screens::Instance()) d["screen"] = std::string(Screens::Name(screens->Current()));
    Scene* scene = Scene::Current();
    // Without a scene the dump ends here, still holding the saves and whatever was found of the
    // run and the screen.
    if (!scene) return;
    if (SceneObject* ball = scene->Find("Player")) {
        // Starts as null and turns into an object at its first key. The position is written
        // whichever components the ball has, so "ball" never stays null.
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
    // Lead is empty when the hole or the ball is missing. It is then written as null, so "lead" is
    // present whenever "ghost" is.
    if (Ghost* g = Ghost::Instance(); g && g->Showing()) {
        const auto lead = g->Lead();
        d["ghost"] = {{"position", Vec(g->Position())}, {"lead", lead ? nlohmann::json(*lead) : nlohmann::json()}};
    }
}
}  // namespace

GameHooks MakeGameHooks() {
    GameHooks h;
    h.registerTypes = RegisterGameComponents;
    h.loadContent = LoadGameContent;
    h.fillDump = FillDump;
    // Three answers: playing, not playing, and no run manager at all. The return type is spelled
    // out because bool and nullopt would not deduce to one type.
    h.isPlaying = []() -> std::optional<bool> {
        if (GameManager* gm = GameManager::Instance()) return gm->IsPlaying();
        return std::nullopt;
    };
    h.autopilotFrame = [](Scene& scene, const FrameLoop& loop) { Autopilot::Drive(scene, loop); };
    h.startLevel = StartLevel;
    h.startReplay = [](const std::string& path, bool quitAtEnd) {
        // Load fills the replay and reports through its text; anything but empty is handed
        // straight back as the reason.
        Replay replay;
        std::string why = RunRecorder::Load(path, replay);
        if (!why.empty()) return why;
        // Checked before the saves and preferences are locked, since nothing here unlocks them
        // again: a replay that can't start for want of a manager leaves the process able to save.
        if (!GameManager::Instance()) return std::string("the game has no run manager");
        // Watching a run wins nothing: the saves and preferences stay as they are.
        File::RefuseChanges();
        if (Preferences* store = Prefs::Store()) store->KeepInMemory();
        // Copied out so that the callback owns its values. Capturing the local replay by reference
        // would leave it dangling if the callback ran after this lambda had returned.
        const std::string world = replay.world;
        const int level = replay.level;
        return RunRecorder::Play(replay, [world, level] { StartLevel(world, level); }, quitAtEnd);
    };
    h.exitCode = RunRecorder::PlaybackExitCode;
    h.exportProgress = [](const std::string& file) -> std::string {
        std::string why;
        // The export is built in full before the file is touched, so a failed export writes
        // nothing. Either step puts its reason in the same text, which is returned.
        const auto text = DataStream::ExportProgress(&why);
        if (!text) return why;
        if (!File::WriteAtomic(file, std::string_view(*text), &why)) return why;
        return "";
    };
    h.importProgress = [](const std::string& file) -> std::string {
        std::string why;
        const auto text = File::ReadText(file, &why);
        // Only a read failure gets this prefix; a reason from ImportProgress is returned as it
        // stands.
        if (!text) return "cannot read it: " + why;
        return DataStream::ImportProgress(*text, &why) ? "" : why;
    };
    return h;
}
