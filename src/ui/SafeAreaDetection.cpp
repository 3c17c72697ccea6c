/*
 * Compares the safe area with the last one seen on each frame and hands a new one to the attached
 * listeners, in the order they were attached.
 */
#include "platform/core/Scene.h"
#include "ui/SafeAreaDetection.h"

#include <algorithm>

#include "platform/ui/RectTransform.h"

int SafeAreaChanged::Attach(Listener l) {
    // Tokens start at 1 and count up, so a detached listener's token isn't handed out again.
    listeners_.emplace_back(next_, std::move(l));
    return next_++;
}

// A token that isn't attached removes nothing.
void SafeAreaChanged::Detach(int token) {
    listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(),
                                    [token](const auto& p) { return p.first == token; }),
                     listeners_.end());
}

void SafeAreaChanged::Raise(ScreenRect r) const {
    auto copy = listeners_;  // a listener may detach itself
    for (const auto& [token, l] : copy) l(r);
}

void SafeAreaDetection::Describe(TypeInfo<SafeAreaDetection>&) {}

void SafeAreaDetection::OnCreate() { safeArea = Screen::SafeArea(); }

void SafeAreaDetection::OnFrame() {
    const ScreenRect now = Screen::SafeArea();
    if (now == safeArea) return;
    safeArea = now;
    if (!OnSafeAreaChanged.Empty()) OnSafeAreaChanged.Raise(safeArea);
}
