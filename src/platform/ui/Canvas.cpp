/*
 * Converts between screen pixels and canvas units, and finds the canvas an object belongs to.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>

void Canvas::Describe(TypeInfo<Canvas>& t) {
    t.Order(-100);
    t.Field("sortOrder", &Canvas::sortOrder);
}

float Canvas::ScaleFor(glm::vec2 screenPx) {
    // The smaller ratio lets the reference fit both ways: 1080 x 2400 pixels give min(1, 1.25) =
    // 1, so the canvas is 1080 x 2400 units.
    const float s = std::min(screenPx.x / kReference.x, screenPx.y / kReference.y);
    // A zero-sized window (minimised) must not turn every rect into NaN.
    return s > 0.0f ? s : 1.0f;
}

RectTransform::Placement Canvas::RootPlacement(glm::vec2 screenPx) {
    RectTransform::Placement p;
    p.screenScale = ScaleFor(screenPx);
    p.local = Rect{glm::vec2(0.0f), glm::max(screenPx, glm::vec2(0.0f)) / p.screenScale};
    return p;
}

Canvas* Canvas::Above(const SceneObject& o) {
    for (const Transform* t = &o.GetTransform(); t; t = t->Parent())
        if (Canvas* c = t->Owner()->GetComponent<Canvas>()) return c;
    return nullptr;
}
