#include "ui/PauseMenu.h"

#include "audio/SoundManager.h"
#include "common/GameRun.h"
#include "common/Screens.h"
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

void PauseMenu::OnCreate() {
    // The pause card is the paused screen: up exactly while the frame loop is paused.
    if (Screens* screens = Screens::Instance()) {
        Ref<PauseMenu> self(this);
        screens->OnEnter(ScreenId::Paused, [self] {
            if (self) self->Show(true);
        });
        screens->OnLeave(ScreenId::Paused, [self] {
            if (self) self->Show(false);
        });
    }
}

void PauseMenu::Show(bool on) {
    if (SoundManager* s = SoundManager::Instance()) s->PauseMusic(on);
    if (!on) {
        Pause::Leave();
        if (pausePanel) pausePanel->SetActive(false);
        return;
    }
    Pause::Enter();
    if (!pausePanel) return;
    pausePanel->SetActive(true);
    // The pad and the keys start on Resume.
    if (Transform* card = pausePanel->GetTransform().FindChild("Card"))
        if (Transform* r = card->FindChild("Resume")) UiFocus::Set(GetScene(), r->Owner());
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
    // From Play until a result card shows, with nothing over it.
    if (const Screens* screens = Screens::Instance()) return screens->Current() == ScreenId::Run && GameRun::Instance();
    const bool hud = gameplay && gameplay->ActiveInHierarchy();
    const bool result = (levelPassed && levelPassed->ActiveSelf()) || (levelFailed && levelFailed->ActiveSelf());
    return hud && !result && GameRun::Instance();
}

void PauseMenu::Answer(PauseAsk ask) {
    const Screens* screens = Screens::Instance();
    if (screens ? screens->Showing(ScreenId::Paused) : Pause::Active()) {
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
    if (Screens* screens = Screens::Instance())
        screens->Open(ScreenId::Paused);
    else
        Show(true);
}

void PauseMenu::ResumeGame() {
    if (Screens* screens = Screens::Instance()) screens->Close(ScreenId::Paused);
    Show(false);
}

void PauseMenu::RestartGame() {
    ResumeGame();
    // The level from its start, whatever moment the run was paused at: the
    // new run ends the old one's delay, its end and its meteors.
    if (GameRun::Instance() && ui) ui->Replay(nullptr);
}

void PauseMenu::QuitToMenu() {
    ResumeGame();
    // The menu ends the run; without one, the run still ends.
    if (ui)
        ui->MainMenu(nullptr);
    else if (GameRun* gm = GameRun::Instance())
        gm->EndRun();
}
