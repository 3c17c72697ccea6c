#pragma once
// The settings screen's ghost row: whether a ghost of the level's best run
// rolls beside the ball. On until turned off; kept in the preferences.
#include "platform/core/TypeInfo.h"

class TextLabel;

class GhostSetting final : public Component {
public:
    static void Describe(TypeInfo<GhostSetting>& t);
    static bool On();
    void Toggle();

private:
    void OnEnable() override;
    void Show();
    Ref<TextLabel> text;  // the button's "On" / "Off"
};
