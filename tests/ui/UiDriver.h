#pragma once
// Plays the real game scene the way a player does: fingers on buttons,
// found by their label or name and pressed at their centre on the screen.
// Runs can be ended by rolling the ball onto a level object; a launch can
// be repeated on the same data directory to check what survives.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "game/GameManager.h"
#include "game/GameTestKit.h"
#include "gameplay/CharacterActions.h"
#include "gameplay/PlayerController.h"
#include "persistence/PrefKeys.h"
#include "platform/audio/AudioDevice.h"
#include "platform/physics/Collider.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UiSystem.h"

class UiDriver {
public:
    UiDriver() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "globetrot-ui-XXXXXX").string();
        dir_ = mkdtemp(tmpl.data());
    }
    ~UiDriver() {
        world_.reset();
        std::filesystem::remove_all(dir_);
    }

    // A fresh process on the same device: the preferences and save files stay.
    void Open() {
        world_.reset();
        world_ = std::make_unique<GameWorld>(dir_);
        scene_ = nullptr;
    }
    void Load() {
        scene_ = &world_->LoadMainScene();
        world_->Frames(2);
    }
    void Launch() {
        Open();
        Load();
    }
    // The process ends; the data directory stays.
    void Close() {
        world_.reset();
        scene_ = nullptr;
    }

    GameWorld& World() { return *world_; }
    Scene& GetScene() { return *scene_; }
    UiSystem& Ui() { return scene_->System<UiSystem>(); }
    void Frames(int n) { world_->Frames(n); }
    void Seconds(float s) { world_->Seconds(s); }

    SceneObject* At(const std::string& path) { return scene_->FindPath(path); }
    bool Shown(const std::string& path) {
        SceneObject* o = At(path);
        return o && o->ActiveInHierarchy();
    }
    std::string Text(const std::string& path) {
        SceneObject* o = At(path);
        TextLabel* l = o ? o->GetComponent<TextLabel>() : nullptr;
        return l ? l->Text() : "<no label at " + path + ">";
    }
    Button* ButtonAt(const std::string& path) {
        SceneObject* o = At(path);
        return o ? o->GetComponent<Button>() : nullptr;
    }

    // A finger down and up at the centre of the button, one frame apart.
    bool Tap(const std::string& text) {
        Button* b = Ui().FindButton(text);
        if (!b) {
            ADD_FAILURE() << "no active, interactable button '" << text << "'";
            return false;
        }
        TapAt(b->GetComponent<RectTransform>()->ScreenRect().Center());
        return true;
    }
    void TapAt(glm::vec2 p) {
        Input::FingerDown(7, p);
        Frames(1);
        Input::FingerUp(7, p);
        Frames(1);
    }
    void DismissTutorial() {
        if (Shown("Canvas/Tutorial")) Tap("Got it");
    }

    GameManager& Game() { return *GameManager::Instance(); }
    SceneObject& Ball() { return *scene_->Find("Player"); }
    PlayerController& Pc() { return *Ball().GetComponent<PlayerController>(); }
    CharacterActions& Ca() { return *Ball().GetComponent<CharacterActions>(); }

    // The first active object of the active planet with this tag that has a collider.
    SceneObject* LevelObject(const std::string& tag) {
        for (const auto& o : scene_->Objects()) {
            if (!o->ActiveInHierarchy() || o->PendingDestroy() || o->Tag() != tag) continue;
            if (o->GetComponent<SphereCollider>() || o->GetComponent<BoxCollider>() ||
                o->GetComponent<CapsuleCollider>())
                return o.get();
        }
        return nullptr;
    }
    // Puts the ball onto it; the trigger answers in the next physics step.
    SceneObject* RollOnto(const std::string& tag) {
        SceneObject* target = LevelObject(tag);
        if (!target) {
            ADD_FAILURE() << "the active planet has no '" << tag << "' object";
            return nullptr;
        }
        Ball().GetTransform().SetPosition(target->GetTransform().Position());
        Frames(3);
        return target;
    }
    // Leaves the menu with Play and waits until the ball rolls.
    void StartRun(float rollSeconds = 0.5f) {
        DismissTutorial();
        Tap("Play");
        Seconds(1.3f + rollSeconds);
    }
    // The end routine waits half a second, then the panel's clip plays out.
    void WinRun() {
        RollOnto("Hole");
        Seconds(1.2f);
    }
    void LoseRun() {
        RollOnto("Trap");
        Seconds(1.2f);
    }

    static bool Played(const std::string& clip) {
        for (const AudioEvent& e : Audio::Device().Events())
            if (e.action == "play" && e.clip.find(clip) != std::string::npos) return true;
        return false;
    }

private:
    std::string dir_;
    std::unique_ptr<GameWorld> world_;
    Scene* scene_ = nullptr;
};

namespace ui_paths {
inline const std::string kMainMenu = "Canvas/Main Menu";
inline const std::string kCoinText = "Canvas/Main Menu/Safe Area/Top Bar/Coins/Coin Text";
inline const std::string kLevelText = "Canvas/Main Menu/Safe Area/Level Badge/Level Text";
inline const std::string kShieldButton = "Canvas/Main Menu/Safe Area/Bottom/Shield";
inline const std::string kBiomeMenu = "Canvas/Biome Menu";
inline const std::string kWorlds = "Canvas/Biome Menu/Safe Area/Worlds/";
inline const std::string kLevelMenu = "Canvas/Level Menu";
inline const std::string kLevels = "Canvas/Level Menu/Safe Area/Levels/";
inline const std::string kGameplay = "Canvas/Gameplay";
inline const std::string kHudDistance = "Canvas/Gameplay/Distance Pill/Distance";
inline const std::string kPassed = "Canvas/Level Passed";
inline const std::string kScore = "Canvas/Level Passed/Card/Coins Row/Score";
inline const std::string kFailed = "Canvas/Level Failed";
inline const std::string kLoseDistance = "Canvas/Level Failed/Card/Distance Lose";
inline const std::string kShop = "Canvas/Shop";
inline const std::string kShopContent = "Canvas/Shop/Panel/Scroll/Content";
inline const std::string kBuyLabel = "Canvas/Shop/Panel/Buy Button/ButtonTxt";
}  // namespace ui_paths
