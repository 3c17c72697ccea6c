/*
 * Hides its own object where the application has no quit; elsewhere a press only logs and sets a
 * flag.
 */
#include "ui/QuitButton.h"

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/io/Application.h"

void QuitButton::Describe(TypeInfo<QuitButton>& t) { t.Handler("Quit", &QuitButton::Quit); }

void QuitButton::OnEnable() {
    if (!Application::HasQuit()) Owner().SetActive(false);
}

void QuitButton::Quit() {
    Log::Info("the player quit");
    Application::quitRequested = true;
}
