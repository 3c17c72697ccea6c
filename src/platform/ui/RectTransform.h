#pragma once
// Placement of a widget inside its parent's rectangle (or the canvas):
// anchors and pivot as fractions of the parent (origin bottom-left), an
// offset of the pivot from the anchors and a size added to the anchors' span,
// in canvas units. The object's Transform localScale scales it about its
// pivot, children included. Rotation is not part of the layout.
#include <glm/vec2.hpp>

#include "platform/core/TypeInfo.h"
#include "platform/ui/Rect.h"

class RectTransform final : public Component {
public:
    static void Describe(TypeInfo<RectTransform>& t);

    // Where a widget ended up: its rectangle in its own layout units and the
    // map from those units to the canvas (canvas = origin + scale * p) and
    // on to screen pixels (times screenScale).
    struct Placement {
        Rect local;
        glm::vec2 origin{0.0f};
        glm::vec2 scale{1.0f};
        float screenScale = 1.0f;

        glm::vec2 ToCanvas(glm::vec2 p) const { return origin + scale * p; }
        Rect ToCanvas(const Rect& r) const;
        Rect CanvasRect() const { return ToCanvas(local); }
        Rect ScreenRect() const;
    };

    const glm::vec2& AnchorMin() const { return anchorMin; }
    void AnchorMin(glm::vec2 v) { anchorMin = v; }
    const glm::vec2& AnchorMax() const { return anchorMax; }
    void AnchorMax(glm::vec2 v) { anchorMax = v; }
    void SetAnchors(glm::vec2 min, glm::vec2 max) {
        anchorMin = min;
        anchorMax = max;
    }
    const glm::vec2& Pivot() const { return pivot; }
    void Pivot(glm::vec2 v) { pivot = v; }
    const glm::vec2& AnchoredPosition() const { return anchoredPosition; }
    void AnchoredPosition(glm::vec2 v) { anchoredPosition = v; }
    const glm::vec2& SizeDelta() const { return sizeDelta; }
    void SizeDelta(glm::vec2 v) { sizeDelta = v; }

    // An extra scale about the pivot that is not the transform's (a held
    // button's pressed look), so it never fights an animated scale.
    float DisplayScale() const { return displayScale_; }
    void DisplayScale(float s) { displayScale_ = s; }

    // This rectangle in the parent's layout units, given the parent's rectangle.
    Rect RectIn(const Rect& parent) const;
    // This widget's placement, given its parent's.
    Placement PlaceIn(const Placement& parent) const;

    // Looked up through the hierarchy and the scene's screen size.
    Placement Place() const;
    Rect CanvasRect() const { return Place().CanvasRect(); }
    Rect ScreenRect() const { return Place().ScreenRect(); }

    // The placement an object's children are laid out in: its own, the
    // canvas's for a canvas object, and the parent's for a plain object
    // under a canvas. Outside any canvas, an empty rectangle at the origin.
    static Placement PlacementOf(const SceneObject& o);

private:
    glm::vec2 anchorMin{0.5f};
    glm::vec2 anchorMax{0.5f};
    glm::vec2 pivot{0.5f};
    glm::vec2 anchoredPosition{0.0f};
    glm::vec2 sizeDelta{100.0f};
    float displayScale_ = 1.0f;
};
