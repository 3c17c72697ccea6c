/*
 * Keeps a clamped value and mirrors it in the anchors of the fill and handle, so the parent's
 * layout moves them. Listeners hear only of real changes.
 */
#include "platform/ui/Slider.h"

#include <algorithm>

#include "platform/core/Scene.h"
#include "platform/ui/RectTransform.h"

void Slider::Describe(TypeInfo<Slider>& t) {
    t.Field("fill", &Slider::fill);
    t.Field("handle", &Slider::handle);
    t.Field("value", &Slider::value);
}

void Slider::SetValueWithoutNotify(float v) {
    value = std::clamp(v, 0.0f, 1.0f);
    Show();
}

void Slider::Value(float v) {
    const float before = value;
    SetValueWithoutNotify(v);
    // Runs over a copy, so a listener may call OnChanged without upsetting the loop.
    if (value != before)
        for (const auto& l : std::vector<std::function<void(float)>>(listeners_)) l(value);
}

void Slider::Show() {
    if (RectTransform* f = fill.Get()) f->AnchorMax({value, f->AnchorMax().y});
    if (RectTransform* h = handle.Get()) h->SetAnchors({value, h->AnchorMin().y}, {value, h->AnchorMax().y});
}

void Slider::OnEnable() { Show(); }

void Slider::DragTo(float screenX) {
    RectTransform* rt = GetComponent<RectTransform>();
    if (!rt) return;
    const Rect r = rt->ScreenRect();
    // On a track from 100 to 300 pixels, x 250 gives 0.75; beyond either end the value clamps.
    if (r.Width() > 0) Value((screenX - r.min.x) / r.Width());
}
