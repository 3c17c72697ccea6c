#pragma once
// A value from 0 to 1 set by dragging along a track (UiSystem hands it the
// finger), or by Left and Right while it has the focus (the app's navigation). It sits on an object with a Button (the button
// catches the finger and takes the focus); the fill grows from the left and
// the handle rides on its end.
#include <functional>
#include <vector>

#include "platform/core/TypeInfo.h"

class RectTransform;

class Slider final : public Component {
public:
    static void Describe(TypeInfo<Slider>& t);

    float Value() const { return value; }
    // Clamps to 0..1, moves the fill and handle and tells the listeners when it changed.
    void Value(float v);
    void SetValueWithoutNotify(float v);
    void OnChanged(std::function<void(float)> fn) { listeners_.push_back(std::move(fn)); }
    // A finger at this screen x (pixels) over or beside the track.
    void DragTo(float screenX);
    // One step of the keys or the d-pad: dir -1 or 1.
    void Step(int dir) { Value(value + dir * kStep); }
    static constexpr float kStep = 0.1f;

private:
    void OnEnable() override;
    void Show();

    Ref<RectTransform> fill;
    Ref<RectTransform> handle;
    float value = 1;
    std::vector<std::function<void(float)>> listeners_;
};
