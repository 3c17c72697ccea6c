#pragma once
// A viewport (its own RectTransform) that clips what lies below it and
// scrolls its content child up and down under a dragging finger, carrying on
// a little after the finger lets go. The content's top never comes below the
// viewport's top, nor its bottom above the viewport's bottom when it is taller.
#include <glm/vec2.hpp>

#include "platform/core/TypeInfo.h"
#include "platform/ui/Rect.h"
#include "platform/ui/RectTransform.h"

class ScrollView final : public Component {
public:
    static void Describe(TypeInfo<ScrollView>& t);

    RectTransform* Content() const;
    void Content(RectTransform* c) { content = c; }

    // Screen pixels its descendants are clipped to.
    Rect ClipRect() const;

    // How far the content is scrolled: its top above the viewport's top, in
    // canvas units; 0 at rest, MaxOffset() at the end.
    float Offset() const;
    float MaxOffset() const;
    void ScrollTo(float offset);
    float Velocity() const { return velocity_; }
    bool Dragging() const { return dragging_; }

    // Finger movement past this many canvas units makes a press a drag.
    float DragThreshold() const { return dragThreshold; }

    // Pointer handling (UiSystem): vertical movement in canvas units.
    void BeginDrag();
    void Drag(float deltaUnits);
    void EndDrag();

private:
    void OnFrame() override;
    void OnDisable() override;

    Ref<RectTransform> content;
    bool inertia = true;
    // Fraction of the speed left after one second of coasting.
    float decelerationRate = 0.135f;
    float dragThreshold = 20.0f;

    bool dragging_ = false;
    float velocity_ = 0.0f;  // canvas units a second, positive scrolls down the list
    float dragMoved_ = 0.0f;
};
