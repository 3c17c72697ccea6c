#pragma once
// The root of a screen of widgets. Designers lay out on a portrait reference
// of 1080 x 1920 units; the canvas scales that so the whole reference fits on
// the screen, and its rectangle is the screen in those units (wider or taller
// than the reference on other aspects).
#include <glm/vec2.hpp>

#include "platform/core/TypeInfo.h"
#include "platform/ui/RectTransform.h"

class Canvas final : public Component {
public:
    static void Describe(TypeInfo<Canvas>& t);

    static constexpr glm::vec2 kReference{1080.0f, 1920.0f};

    // Screen pixels per canvas unit.
    static float ScaleFor(glm::vec2 screenPx);
    // The whole canvas in its own units, mapped to the screen.
    static RectTransform::Placement RootPlacement(glm::vec2 screenPx);

    // Canvases draw lowest first; ties in hierarchy order.
    int SortOrder() const { return sortOrder; }
    void SortOrder(int v) { sortOrder = v; }

    // The canvas above an object (its own first), or nullptr.
    static Canvas* Above(const SceneObject& o);

private:
    int sortOrder = 0;
};
