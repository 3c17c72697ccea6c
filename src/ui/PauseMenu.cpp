#include "ui/PauseMenu.h"

#include "audio/SoundManager.h"
#include "common/GameRun.h"
#include "platform/core/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Focus.h"
#include "ui/GameUIManager.h"

void PauseMenu::Describe(TypeInfo<PauseMenu>& t) {
    t.Order(12);
    t.Field("pausePanel", &PauseMenu::pausePanel);
    t.Field("gameplay", &PauseMenu::gameplay);
    t.Field("levelPassed", &PauseMenu::levelPassed);
    t.Field("levelFailed", &PauseMenu::levelFailed);
    t.Handler("PauseGame", &PauseMenu::PauseGame);
    t.Handler("ResumeGame", &PauseMenu::ResumeGame);
    t.Handler("RestartGame", &PauseMenu::RestartGame);
    t.Handler("QuitToMenu", &PauseMenu::QuitToMenu);
}

void PauseMenu::OnEnable() {
    Ref<PauseMenu> self(this);
    Pause::SetHandler([self](PauseAsk a) {
        if (PauseMenu* p = self.Get()) p->Answer(a);
    });
}

void PauseMenu::OnDisable() {
    Pause::SetHandler(nullptr);
    Pause::Leave();
}

void PauseMenu::OnStart() {
    if (SceneObject* g = GetScene().Find("Game Manager")) ui = g->GetComponent<GameUIManager>();
}

bool PauseMenu::InRun() const {
    // From Play until a result panel shows, the HUD is up.
    const bool hud = gameplay && gameplay->ActiveInHierarchy();
    const bool result = (levelPassed && levelPassed->ActiveSelf()) || (levelFailed && levelFailed->ActiveSelf());
    return hud && !result && GameRun::Instance();
}

void PauseMenu::Answer(PauseAsk ask) {
    if (Pause::Active()) {
        if (ask != PauseAsk::FocusLost) ResumeGame();
        return;
    }
    if (InRun()) {
        PauseGame();
        return;
    }
    if (ask != PauseAsk::Back) return;
    // In the menus: the screen's own way back, if a finger could press it now.
    for (const char* name : {"Back", "Close"})
        for (Button* b : UiFocus::ReachableButtons(GetScene()))
            if (b->Owner().Name() == name) {
                b->Click();
                return;
            }
}

void PauseMenu::PauseGame() {
    if (Pause::Active() || !InRun()) return;
    Pause::Enter();
    if (SoundManager* s = SoundManager::Instance()) s->PauseMusic(true);
    if (pausePanel) pausePanel->SetActive(true);
    // The pad and the keys start on Resume.
    if (pausePanel)
        if (Transform* resume = pausePanel->GetTransform().FindChild("Card"))
            if (Transform* r = resume->FindChild("Resume")) UiFocus::Set(GetScene(), r->Owner());
}

void PauseMenu::ResumeGame() {
    Pause::Leave();
    if (SoundManager* s = SoundManager::Instance()) s->PauseMusic(false);
    if (pausePanel) pausePanel->SetActive(false);
}

void PauseMenu::RestartGame() {
    ResumeGame();
    GameRun* gm = GameRun::Instance();
    // Paused in the start delay, the level is starting over already; a
    // second start would stack a second delay (and meteor shower).
    if (!gm || !gm->IsPlaying()) return;
    // As after a lost run: the ball waits for the new start.
    gm->IsPlaying(false);
    if (ui) ui->Replay(nullptr);
}

void PauseMenu::QuitToMenu() {
    ResumeGame();
    if (GameRun* gm = GameRun::Instance()) gm->IsPlaying(false);
    if (ui) ui->MainMenu(nullptr);
}
