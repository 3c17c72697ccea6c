#pragma once
// The screens: main menu, biome and level menus, the gameplay display, the
// result panels, the gift and tutorial panels; their labels, transitions,
// button sounds and the sound toggle.
#include <memory>
#include <optional>

#include "common/Screens.h"

#include "platform/core/TypeInfo.h"

class TextLabel;
class Image;
class Button;
class Sprite;
class PlayerController;
class PlanetLoader;
class SoundManager;

class GameUIManager final : public Component {
public:
    static void Describe(TypeInfo<GameUIManager>& t);

    // Bound to controls in the scene.
    void Play();
    void Replay(SceneObject* go);
    void NextLevel();
    void MainMenu(SceneObject* go);
    void LevelMenu();
    void SelectBiome(std::string biomeName);
    void SelectLevel(int level);
    void ClosePanel(SceneObject* gm);
    void OpenPanel(SceneObject* gm);
    void ToggleSound();
    void ButtonTapSound();

    // Called by the run and the resurrection.
    void GameOver();
    void GameFinished(int coin, int star);
    void GiftFreeSkinUI(int skinID);
    void ResurrectAd();
    void UpdateCoin();
    void LevelText();
    // The world whose level menu is open: the current world until a level of
    // the browsed one is chosen.
    const std::string& MenuBiome() const;

    bool Muted() const { return muted; }
    // A distance as the screens show it ("12.3 m").
    static std::string Metres(float distance);
    // The panel object of a screen, where it has one.
    SceneObject* PanelOf(ScreenId s);

    // Gameplay Elements
    Ref<TextLabel> scoreText;
    Ref<SceneObject> levelPassed;
    Ref<SceneObject> levelFailed;
    Ref<SceneObject> gameplay;
    Ref<PlayerController> pc;
    // Menu Elements
    Ref<SceneObject> mainMenu;
    Ref<SceneObject> biomeMenu;
    Ref<SceneObject> levelMenu;
    Ref<SceneObject> background;
    Ref<SceneObject> nextBtn;
    Ref<TextLabel> levelText;
    Ref<TextLabel> distanceUIText;
    Ref<TextLabel> distancePassedText;
    Ref<TextLabel> distanceLoseText;
    Ref<TextLabel> coinText;
    Ref<SceneObject> shieldButton;
    Ref<SceneObject> tutorial;
    Ref<SceneObject> giftSkinPanel;
    Ref<Image> giftedSkin;
    // System Objects
    Ref<SceneObject> mainCam;
    Ref<PlanetLoader> planetLoader;
    std::shared_ptr<Sprite> mutedSprite;
    std::shared_ptr<Sprite> notMutedSprite;
    Ref<Button> muteButton;
    Ref<SoundManager> soundManager;
    // The passed panel's note that this run beat the level's best stars.
    Ref<SceneObject> newBest;

private:
    void OnCreate() override;
    void OnStart() override;
    void OnFrame() override;
    void PlayClip(SceneObject* target, const char* clip);
    void Sound(const char* name);
    void KeyA();
    static bool Shown(const Ref<SceneObject>& o);
    void ShowMuted();
    void ShowDistance();
    void FollowOverlays();
    std::optional<ScreenId> ScreenOf(const SceneObject* panel);

    bool muted = false;
    float shownDistance = 0;  // what the distance pill says
    std::string menuBiome;  // empty: the current world
    static inline Ref<GameUIManager> instance_;
};
