#pragma once
// Fits a panel's anchors to the screen's safe area, at creation and on every change.
#include "platform/core/TypeInfo.h"
#include "platform/screen/Screen.h"

class RectTransform;

class SafeAreaPanel final : public Component {
public:
    static void Describe(TypeInfo<SafeAreaPanel>& t);
    // Anchors for a safe area on a screen of the given size.
    static void AnchorsFor(ScreenRect r, int width, int height, float out[4]);

private:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void RefreshPanel(ScreenRect _safeArea);

    Ref<RectTransform> rectTransform;
    int token_ = 0;
};
