#pragma once
// The real game, headless, for benchmarks: a temporary data directory, the
// build's content, the real scene and frame loop.
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "game/GameManager.h"
#include "game/GameTypes.h"
#include "platform/ads/AdService.h"
#include "platform/app/EngineSystems.h"
#include "platform/app/FrameLoop.h"
#include "platform/app/ResourceLoaders.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/io/Application.h"
#include "platform/io/Resources.h"
#include "platform/prefs/Prefs.h"
#include "platform/screen/Screen.h"

class BenchWorld {
public:
    explicit BenchWorld(bool headless = true) {
        Log::SetEcho(false);
        std::string tmpl = (std::filesystem::temp_directory_path() / "globetrot-bench-XXXXXX").string();
        root_ = mkdtemp(tmpl.data());
        std::filesystem::create_directories(root_ + "/files");
        Application::persistentDataPath = root_ + "/files";
        Application::dataPath = root_ + "/app/Data";
        prefs_.Open(root_ + "/files/prefs.sqlite");
        Prefs::Use(&prefs_);
        Resources::SetRoot(GT_CONTENT_DIR);
        EngineSystems::RegisterTypes();
        ResourceLoaders::Register(GT_CONTENT_DIR, headless);
        RegisterGameComponents();
        LoadGameContent(GT_CONTENT_DIR);
        AdService::Reset();
        Time::Reset();
        Input::Reset();
        Random::Seed(1);
        scene_ = std::make_unique<Scene>();
        scene_->LoadFile(std::string(GT_CONTENT_DIR) + "/scenes/main.scene.json", GT_CONTENT_DIR);
    }
    ~BenchWorld() {
        scene_.reset();
        Prefs::Use(nullptr);
        std::filesystem::remove_all(root_);
    }
    Scene& GetScene() { return *scene_; }
    FrameLoop& Loop() { return loop_; }

    // A run of the given level, already past its start delay.
    void StartRun(const std::string& biome, int level) {
        // Every component has started after the first frame; only then does
        // the run manager know its planet loader.
        if (!started_) {
            loop_.Step(*scene_, 1.0f / 60.0f);
            started_ = true;
        }
        GameManager* gm = GameManager::Instance();
        gm->CurrentBiome(biome);
        gm->CurrentLevel(level);
        gm->StartGame();
        for (int i = 0; i < 80; ++i) loop_.Step(*scene_, 1.0f / 60.0f);
    }

private:
    std::string root_;
    Preferences prefs_;
    std::unique_ptr<Scene> scene_;
    FrameLoop loop_;
    bool started_ = false;
};
