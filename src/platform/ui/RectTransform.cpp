/*
 * Works out where a widget sits by climbing its parents and mapping back down. PlacementOf
 * recurses up to a canvas or a parentless object, and on the return each RectTransform met turns
 * the placement above it into its own through PlaceIn and RectIn. No result is stored here, so a
 * changed field shows in the next query.
 */
#include "platform/ui/RectTransform.h"

#include "platform/core/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiSystem.h"

void RectTransform::Describe(TypeInfo<RectTransform>& t) {
    t.Order(-100);
    t.Field("anchorMin", &RectTransform::anchorMin);
    t.Field("anchorMax", &RectTransform::anchorMax);
    t.Field("pivot", &RectTransform::pivot);
    t.Field("anchoredPosition", &RectTransform::anchoredPosition);
    t.Field("sizeDelta", &RectTransform::sizeDelta);
}

Rect RectTransform::Placement::ToCanvas(const Rect& r) const {
    const glm::vec2 a = ToCanvas(r.min), b = ToCanvas(r.max);
    // A negative scale mirrors; the rectangle stays min-first.
    return Rect{glm::min(a, b), glm::max(a, b)};
}

Rect RectTransform::Placement::ScreenRect() const {
    const Rect c = CanvasRect();
    return Rect{c.min * screenScale, c.max * screenScale};
}

// With a parent 200 wide from 0, anchors 0 and 1, sizeDelta -20 and a centred pivot, own is 180,
// the pivot lands at 100 and the result runs from 10 to 190.
Rect RectTransform::RectIn(const Rect& parent) const {
    const glm::vec2 size = parent.Size();
    const glm::vec2 aMin = parent.min + anchorMin * size;
    const glm::vec2 aMax = parent.min + anchorMax * size;
    const glm::vec2 own = (aMax - aMin) + sizeDelta;
    const glm::vec2 pivotAt = aMin + (aMax - aMin) * pivot + anchoredPosition;
    const glm::vec2 min = pivotAt - own * pivot;
    return Rect{min, min + own};
}

RectTransform::Placement RectTransform::PlaceIn(const Placement& parent) const {
    Placement p;
    p.screenScale = parent.screenScale;
    p.local = RectIn(parent.local);
    const glm::vec3& ls = Owner().GetTransform().LocalScale();
    const glm::vec2 s = glm::vec2(ls.x, ls.y) * displayScale_;
    const glm::vec2 pivotAt = p.local.min + p.local.Size() * pivot;
    // Scale about the pivot: canvas = parentMap(pivot + (q - pivot) * s).
    p.scale = parent.scale * s;
    // This term keeps the pivot still: with the pivot at 100, s 0.5 and an identity parent, origin
    // is 50 and 100 maps to 50 + 0.5 * 100 = 100.
    p.origin = parent.origin + parent.scale * (pivotAt * (glm::vec2(1.0f) - s));
    return p;
}

RectTransform::Placement RectTransform::PlacementOf(const SceneObject& o) {
    if (o.GetComponent<Canvas>()) return Canvas::RootPlacement(o.GetScene().System<UiSystem>().ScreenSize());
    const Transform* parent = o.GetTransform().Parent();
    Placement above;
    if (parent)
        above = PlacementOf(*parent->Owner());
    else
        above.local = Rect{};
    if (const RectTransform* rt = o.GetComponent<RectTransform>()) return rt->PlaceIn(above);
    return above;
}

RectTransform::Placement RectTransform::Place() const { return PlacementOf(Owner()); }
