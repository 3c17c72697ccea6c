#include "platform/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Time.h"

void ScrollView::Describe(TypeInfo<ScrollView>& t) {
    t.Order(-100);
    t.Field("content", &ScrollView::content);
    t.Field("inertia", &ScrollView::inertia);
    t.Field("decelerationRate", &ScrollView::decelerationRate);
    t.Field("dragThreshold", &ScrollView::dragThreshold);
}

RectTransform* ScrollView::Content() const { return content.Get(); }

Rect ScrollView::ClipRect() const { return RectTransform::PlacementOf(Owner()).ScreenRect(); }

float ScrollView::Offset() const {
    const RectTransform* c = content.Get();
    if (!c) return 0.0f;
    return c->CanvasRect().max.y - RectTransform::PlacementOf(Owner()).CanvasRect().max.y;
}

float ScrollView::MaxOffset() const {
    const RectTransform* c = content.Get();
    if (!c) return 0.0f;
    return std::max(0.0f, c->CanvasRect().Height() - RectTransform::PlacementOf(Owner()).CanvasRect().Height());
}

void ScrollView::ScrollTo(float offset) {
    RectTransform* c = content.Get();
    if (!c) return;
    const float target = std::clamp(offset, 0.0f, MaxOffset());
    const float delta = target - Offset();
    // The content's offset is in its parent's units; turn canvas units into those.
    const Transform* parent = c->Owner().GetTransform().Parent();
    const float unit = parent ? RectTransform::PlacementOf(*parent->Owner()).scale.y : 1.0f;
    if (std::abs(unit) < 1e-6f) return;
    glm::vec2 p = c->AnchoredPosition();
    p.y += delta / unit;
    c->AnchoredPosition(p);
}

void ScrollView::BeginDrag() {
    dragging_ = true;
    velocity_ = 0.0f;
    dragMoved_ = 0.0f;
}

void ScrollView::Drag(float deltaUnits) {
    if (!dragging_) return;
    // Dragging the finger up moves the content up: the offset grows.
    ScrollTo(Offset() + deltaUnits);
    dragMoved_ += deltaUnits;
}

void ScrollView::EndDrag() { dragging_ = false; }

void ScrollView::OnFrame() {
    const float dt = Time::DeltaTime();
    if (dragging_) {
        // The speed of the last frames, so a flick coasts on.
        if (dt > 0.0f) velocity_ = 0.5f * velocity_ + 0.5f * (dragMoved_ / dt);
        dragMoved_ = 0.0f;
        return;
    }
    if (!inertia) velocity_ = 0.0f;
    if (velocity_ != 0.0f && dt > 0.0f) {
        const float before = Offset();
        ScrollTo(before + velocity_ * dt);
        const float after = Offset();
        velocity_ *= std::pow(std::clamp(decelerationRate, 0.0f, 1.0f), dt);
        // Stops at either end and once it is barely moving.
        if (std::abs(velocity_) < 1.0f || std::abs(after - before) < 1e-4f) velocity_ = 0.0f;
    } else {
        // Keeps the content in range when it or the viewport changes size.
        const float o = Offset();
        if (o < 0.0f || o > MaxOffset()) ScrollTo(o);
    }
}

void ScrollView::OnDisable() {
    dragging_ = false;
    velocity_ = 0.0f;
}
