#pragma once
// The game on the real engine, headless, for tests: a temporary data
// directory with a real preferences store, the real content, the real frame
// loop at 1/60 s, Bullet, routines, the silent audio device and the
// simulated advertising service.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "common/Worlds.h"
#include "game/GameTypes.h"
#include "persistence/DataStream.h"
#include "persistence/PrefKeys.h"
#include "platform/ads/AdService.h"
#include "platform/app/EngineSystems.h"
#include "platform/app/FrameLoop.h"
#include "platform/core/Pause.h"
#include "platform/app/ResourceLoaders.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Assets.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/io/Application.h"
#include "platform/io/Resources.h"
#include "platform/prefs/Prefs.h"
#include "platform/screen/Screen.h"

class GameWorld {
public:
    // With no directory given, the world makes its own and deletes it at the end. A given one is
    // kept, so a later world can open what an earlier one saved.
    explicit GameWorld(const std::string& dataDir = "") {
        Log::SetEcho(false);
        Log::Clear();
        if (dataDir.empty()) {
            // mkdtemp writes the final name over the X's, so it needs a buffer it can change.
            std::string tmpl = (std::filesystem::temp_directory_path() / "globetrot-test-XXXXXX").string();
            root_ = mkdtemp(tmpl.data());
            owned_ = true;
        } else {
            root_ = dataDir;
        }
        std::filesystem::create_directories(root_ + "/files");
        Application::platform = RuntimePlatform::LinuxPlayer;
        Application::persistentDataPath = root_ + "/files";
        Application::dataPath = root_ + "/app/Data";
        prefs_ = std::make_unique<Preferences>();
        prefs_->Open(root_ + "/files/prefs.sqlite");
        Prefs::Use(prefs_.get());
        Resources::SetRoot(GT_CONTENT_DIR);
        Assets::ClearCache();
        EngineSystems::RegisterTypes();
        ResourceLoaders::Register(GT_CONTENT_DIR, true);
        RegisterGameComponents();
        if (const std::string e = LoadGameContent(GT_CONTENT_DIR); !e.empty()) ADD_FAILURE() << e;
        AdService::Reset();
        Time::Reset();
        Input::Reset();
        Pause::Reset();
        // A fixed seed gives every world the same random sequence.
        Random::Seed(1);
        Screen::SetWhole(540, 960);
    }
    ~GameWorld() {
        // The scene goes first, while its components can still reach the store; Prefs then lets go
        // of the store before it is freed, and the files go last.
        scene_.reset();
        Prefs::Use(nullptr);
        prefs_.reset();
        if (owned_) std::filesystem::remove_all(root_);
    }

    // The game's own scene.
    Scene& LoadMainScene() {
        scene_ = std::make_unique<Scene>();
        scene_->LoadFile(std::string(GT_CONTENT_DIR) + "/scenes/main.scene.json", GT_CONTENT_DIR);
        return *scene_;
    }
    // A small scene made for the test.
    Scene& Load(const nlohmann::json& doc) {
        scene_ = std::make_unique<Scene>();
        scene_->LoadJson(doc, "test.json", GT_CONTENT_DIR);
        return *scene_;
    }
    Scene& GetScene() { return *scene_; }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) loop_.Step(*scene_, 1.0f / 60.0f);
    }
    void Seconds(float s) { Frames(static_cast<int>(s * 60.0f + 0.5f)); }
    // One frame of another length, as a faster or slower screen runs.
    void Frame(float dt) { loop_.Step(*scene_, dt); }

    const std::string& Root() const { return root_; }
    std::string SavePath(const std::string& file) const { return root_ + "/" + file; }
    Preferences& Store() { return *prefs_; }

private:
    std::string root_;
    bool owned_ = false;
    std::unique_ptr<Preferences> prefs_;
    std::unique_ptr<Scene> scene_;
    FrameLoop loop_;
};

// A resume point as a player comes by it: the world bought, its levels up
// to this one open, and the world and level stored to resume at. (A stored
// level the player could not have reached is not resumed at.) Call it with
// the data directory in place, before the scene loads.
inline void StoreResumePoint(const std::string& biome, int level) {
    Prefs::SetString(PrefKeys::LatestBiome, biome);
    Prefs::SetInt(PrefKeys::LatestLevel, level);
    const World* w = Worlds::Find(biome);
    if (!w) return;
    // The worlds bought before stay bought.
    NetList<std::string> owned;
    if (auto before = DataStream::DeserializeData<NetList<std::string>>(DataStream::kBiomeFile)) owned = *before;
    if (!owned.Contains(Worlds::FirstName())) owned.Add(Worlds::FirstName());
    if (!owned.Contains(w->name)) owned.Add(w->name);
    DataStream::SerializeData(owned, DataStream::kBiomeFile);
    DataStream::LockArray lock{};
    for (int i = 0; i <= level && i < Worlds::kLevels; ++i) lock[static_cast<size_t>(i)] = true;
    DataStream::SerializeData(lock, w->saveFile);
}
