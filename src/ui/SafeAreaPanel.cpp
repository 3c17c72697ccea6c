/*
 * Turns the safe area into anchors, once at creation and then on each change reported while the
 * panel is enabled.
 */
#include "ui/SafeAreaPanel.h"

#include "platform/core/Scene.h"
#include "platform/ui/RectTransform.h"
#include "ui/SafeAreaDetection.h"

void SafeAreaPanel::Describe(TypeInfo<SafeAreaPanel>&) {}

// Anchors are fractions of the screen, so width and height must not be zero. On a 1000 by 2000
// screen, an area at (0, 100) sized 1000 by 1800 gives 0, 0.05, 1, 0.95.
void SafeAreaPanel::AnchorsFor(ScreenRect r, int width, int height, float out[4]) {
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    out[0] = r.x / w;
    out[1] = r.y / h;
    out[2] = (r.x + r.width) / w;
    out[3] = (r.y + r.height) / h;
}

void SafeAreaPanel::OnCreate() {
    rectTransform = GetComponent<RectTransform>();
    RefreshPanel(Screen::SafeArea());
}

void SafeAreaPanel::OnEnable() {
    Ref<SafeAreaPanel> self(this);
    token_ = SafeAreaDetection::OnSafeAreaChanged.Attach([self](ScreenRect r) {
        if (self) self->RefreshPanel(r);
    });
}

void SafeAreaPanel::OnDisable() {
    SafeAreaDetection::OnSafeAreaChanged.Detach(token_);
    // No listener gets token 0, so it stands for not attached.
    token_ = 0;
}

void SafeAreaPanel::RefreshPanel(ScreenRect r) {
    if (!rectTransform) return;
    float a[4];
    AnchorsFor(r, Screen::Width(), Screen::Height(), a);
    rectTransform->AnchorMin({a[0], a[1]});
    rectTransform->AnchorMax({a[2], a[3]});
}
