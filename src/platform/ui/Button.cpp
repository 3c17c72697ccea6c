/*
 * Keeps a button's look in step with its state. Changes to holds, finger position, focus or
 * interactability end in Refresh, which pushes the tint and display scale to the image and
 * RectTransform. Releasing does not click by itself: Click is a separate call.
 */
#include "platform/ui/Button.h"

#include "platform/ui/RectTransform.h"
#include "platform/ui/TextLabel.h"

void Button::Describe(TypeInfo<Button>& t) {
    t.Order(-100);
    t.Field("interactable", &Button::interactable);
    t.Field("onClick", &Button::onClick);
    t.Field("targetGraphic", &Button::targetGraphic);
    t.Field("normalColor", &Button::normalColor);
    t.Field("pressedColor", &Button::pressedColor);
    t.Field("disabledColor", &Button::disabledColor);
    t.Field("pressedScale", &Button::pressedScale);
}

void Button::Interactable(bool on) {
    interactable = on;
    // A button switched off under a finger lets go of it: no click later.
    if (!on) holds_ = 0;
    Refresh();
}

Image* Button::TargetGraphic() const {
    if (Image* i = targetGraphic.Get()) return i;
    return GetComponent<Image>();
}

void Button::TargetGraphic(Image* image) {
    // Refresh tints only the current target, so the old image must go back to white here or it
    // would keep its last state colour.
    if (Image* old = TargetGraphic()) old->Tint(glm::vec4(1.0f));
    targetGraphic = image;
    Refresh();
}

std::string Button::Label() const {
    const TextLabel* l = Owner().GetComponentInChildren<TextLabel>(false);
    return l ? l->Text() : std::string();
}

glm::vec4 Button::CurrentTint() const {
    if (!interactable) return disabledColor;
    return LooksPressed() ? pressedColor : normalColor;
}

void Button::Press() {
    ++holds_;
    over_ = true;
    Refresh();
}

void Button::Release() {
    // The hold may already have been cleared by disabling; going to -1 would make the next Press
    // look unpressed.
    if (holds_ > 0) --holds_;
    Refresh();
}

void Button::SetOver(bool over) {
    over_ = over;
    Refresh();
}

void Button::Click() {
    if (!interactable || !IsActive()) return;
    onClick.Invoke();
}

void Button::ShowFocus(bool on) {
    focused_ = on;
    Refresh();
}

void Button::OnEnable() { Refresh(); }

void Button::OnDisable() {
    holds_ = 0;
    over_ = false;
    focused_ = false;
    Refresh();
}

void Button::Refresh() {
    if (Image* g = TargetGraphic()) g->Tint(CurrentTint());
    // Being pressed wins over focus, so a focused button still shrinks.
    if (RectTransform* rt = GetComponent<RectTransform>()) rt->DisplayScale(LooksPressed() ? pressedScale : focused_ ? 1.08f : 1.0f);
}
