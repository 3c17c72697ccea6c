/*
 * Computes a grid from the container's width and writes the result into the children's
 * RectTransforms. Apply fixes the column count first, places the children row by row, and then
 * uses the number placed to set the container's height when fitHeight is on.
 */
#include "platform/ui/GridLayout.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/RectTransform.h"

void GridLayout::Describe(TypeInfo<GridLayout>& t) {
    t.Order(-100);
    t.Field("cellSize", &GridLayout::cellSize);
    t.Field("spacing", &GridLayout::spacing);
    t.Field("columns", &GridLayout::columns);
    t.Field("padding", &GridLayout::padding);
    t.Field("fitHeight", &GridLayout::fitHeight);
}

int GridLayout::ColumnsInUse() const {
    if (columns > 0) return columns;
    const RectTransform* rt = GetComponent<RectTransform>();
    const float width = rt ? RectTransform::PlacementOf(Owner()).local.Width() : 0.0f;
    const float inner = width - padding.x - padding.z;
    const float step = cellSize.x + spacing.x;
    if (step <= 0.0f || inner < cellSize.x) return 1;
    // n cells and n-1 gaps fit: n * step - spacing <= inner.
    const float n = std::floor((inner + spacing.x) / step);
    return static_cast<int>(std::clamp(n, 1.0f, 10000.0f));
}

float GridLayout::ContentHeight(int count) const {
    const int cols = ColumnsInUse();
    // Rounds up, so 7 children in 3 columns need (7 + 2) / 3 = 3 rows.
    const int rows = count <= 0 ? 0 : (count + cols - 1) / cols;
    const float cells = rows > 0 ? rows * cellSize.y + (rows - 1) * spacing.y : 0.0f;
    return padding.w + cells + padding.y;
}

void GridLayout::Apply() {
    const int cols = ColumnsInUse();
    int index = 0;
    for (SceneObject* child : Owner().GetTransform().Children()) {
        if (!child->ActiveSelf() || child->PendingDestroy()) continue;
        RectTransform* rt = child->GetComponent<RectTransform>();
        if (!rt) continue;
        const int col = index % cols, row = index / cols;
        // Only placed children advance the index, so skipped ones leave no hole.
        ++index;
        // Top-left of the cell, from the container's top-left corner.
        const glm::vec2 corner(padding.x + col * (cellSize.x + spacing.x),
                               -(padding.w + row * (cellSize.y + spacing.y)));
        rt->SetAnchors(glm::vec2(0.0f, 1.0f), glm::vec2(0.0f, 1.0f));
        rt->SizeDelta(cellSize);
        const glm::vec2 pivot = rt->Pivot();
        // The position is that of the pivot, not the corner: a centred pivot in a 200 x 200 cell
        // lies 100 right of and 100 below it.
        rt->AnchoredPosition(corner + glm::vec2(pivot.x * cellSize.x, -(1.0f - pivot.y) * cellSize.y));
    }
    if (fitHeight)
        if (RectTransform* own = GetComponent<RectTransform>()) {
            // Only the part of the height the anchors do not already give.
            const float anchored = RectTransform::PlacementOf(Owner()).local.Height() - own->SizeDelta().y;
            glm::vec2 size = own->SizeDelta();
            size.y = ContentHeight(index) - anchored;
            own->SizeDelta(size);
        }
}
