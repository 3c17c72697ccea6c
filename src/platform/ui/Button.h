#pragma once
// A pressable widget. A click is a finger that went down on the button and
// comes up on it while the button is still active and interactable; the
// click runs the content bindings of onClick, then the listeners added at
// run time. Its target graphic (the Image on the same object unless set) is
// tinted by state, and the button shrinks a little while held.
#include <glm/vec4.hpp>
#include <string>

#include "platform/core/TypeInfo.h"
#include "platform/ui/Image.h"

class Button final : public Component {
public:
    static void Describe(TypeInfo<Button>& t);

    bool Interactable() const { return interactable; }
    void Interactable(bool on);
    Event& OnClick() { return onClick; }
    Image* TargetGraphic() const;
    void TargetGraphic(Image* image);

    // Text of the first active label on this object or below it, or "".
    std::string Label() const;

    // Whether a finger is holding it down right now (and is over it).
    bool IsHeld() const { return holds_ > 0; }
    bool LooksPressed() const { return holds_ > 0 && over_; }
    glm::vec4 CurrentTint() const;

    // Pointer handling (UiSystem).
    void Press();
    void Release();
    void SetOver(bool over);
    void Click();
    // Walked to with keys or a controller: drawn a little larger.
    void ShowFocus(bool on);
    bool ShowsFocus() const { return focused_; }

private:
    void OnEnable() override;
    void OnDisable() override;
    void Refresh();

    bool interactable = true;
    Event onClick;
    Ref<Image> targetGraphic;
    glm::vec4 normalColor{1.0f};
    glm::vec4 pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    glm::vec4 disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float pressedScale = 0.95f;

    int holds_ = 0;
    bool over_ = false;
    bool focused_ = false;
};
