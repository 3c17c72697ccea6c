#pragma once
// Pausing a run: the HUD's pause button, Esc, the back key, a controller's
// Start and a lost focus stop the frame loop and show the "Paused" panel
// (Resume, Restart, Menu). Outside a run Esc and Back press the screen's own
// Back or Close button, so the keys walk back through the menus.
#include "platform/core/Pause.h"
#include "platform/core/TypeInfo.h"

class GameUIManager;

class PauseMenu final : public Component {
public:
    static void Describe(TypeInfo<PauseMenu>& t);

    void PauseGame();
    void ResumeGame();
    void RestartGame();
    void QuitToMenu();

    bool InRun() const;
    void Answer(PauseAsk ask);

private:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnStart() override;

    Ref<SceneObject> pausePanel;
    Ref<SceneObject> gameplay;
    Ref<SceneObject> levelPassed;
    Ref<SceneObject> levelFailed;
    Ref<GameUIManager> ui;

    void Show(bool on);
};
