#pragma once
// Short messages over every screen ("Not enough coins", "No reward") and a
// shake of what the player tapped, so a tap that cannot do its job still
// answers. One per scene, on its message pill.
#include <string>

#include "platform/core/TypeInfo.h"

class TextLabel;

class Feedback final : public Component {
public:
    static void Describe(TypeInfo<Feedback>& t);

    // Shows the text for a moment; a new message replaces the one shown.
    static void Say(const std::string& text);
    // Shakes a widget sideways for a moment and puts it back.
    static void Shake(SceneObject* widget);
    static Feedback* Instance();

private:
    void OnCreate() override;
    static Routine HideLater(Ref<Feedback> self, int serial);
    static Routine ShakeFor(Ref<SceneObject> widget, float restX);

    Ref<SceneObject> pill;
    Ref<TextLabel> text;
    float seconds = 1.8f;
    int serial_ = 0;
    Ref<SceneObject> shaking_;
    static inline Ref<Feedback> instance_;
};
