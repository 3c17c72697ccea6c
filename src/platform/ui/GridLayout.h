#pragma once
// Places the active children of a container in rows of equal cells, top-left
// first, left to right. Each placed child is anchored to the container's
// top-left corner and sized to the cell. With fitHeight, the container grows
// or shrinks to the rows (what a scrolling list needs).
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "platform/core/TypeInfo.h"

class GridLayout final : public Component {
public:
    static void Describe(TypeInfo<GridLayout>& t);

    const glm::vec2& CellSize() const { return cellSize; }
    void CellSize(glm::vec2 v) { cellSize = v; }
    const glm::vec2& Spacing() const { return spacing; }
    void Spacing(glm::vec2 v) { spacing = v; }
    int Columns() const { return columns; }
    void Columns(int n) { columns = n; }
    // Left, bottom, right, top, canvas units.
    const glm::vec4& Padding() const { return padding; }
    void Padding(glm::vec4 v) { padding = v; }

    // Columns in use: `columns` when above zero, otherwise as many as fit
    // the container's width (at least one).
    int ColumnsInUse() const;
    // Height the rows need, padding included, for `count` children.
    float ContentHeight(int count) const;
    // Lays the children out now. The UI system does it before every draw
    // and hit test, so content rarely needs to call it.
    void Apply();

private:
    void OnEnable() override { Apply(); }

    glm::vec2 cellSize{200.0f, 200.0f};
    glm::vec2 spacing{0.0f};
    int columns = 0;
    glm::vec4 padding{0.0f};
    bool fitHeight = false;
};
