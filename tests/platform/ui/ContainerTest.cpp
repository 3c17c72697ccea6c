/*
 * Checks the containers that place or move their children: a grid that sets cell positions and
 * sizes, and a scroll view that shifts a tall list behind a viewport. Positions are read after
 * UpdateLayout, because the grid works out its cells and its fitted height there. The Scrolling
 * fixture joins the two, with the grid's fitted height deciding how far the view can scroll. Its
 * tests then drag or tap with pointer events and use the hit count to tell whether a row was
 * pressed.
 */
#include "UiTestKit.h"
#include "platform/ui/GridLayout.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScrollView.h"

namespace {

// Each cell adds its index plus one, so after a single tap the hit count names the cell: 6 means
// Cell5. The 10 x 10 box is a placeholder that the grid replaces with its own cell size.
json Cells(int n) {
    json out = json::array();
    for (int i = 0; i < n; ++i)
        out.push_back(Widget("Cell" + std::to_string(i), Box(0, 0, 10, 10),
                             json::array({{{"type", "Image"}}, ButtonOn("Counter", "Add", i + 1)})));
    return out;
}

// Canvas-space top-left corner of a cell.
glm::vec2 TopLeft(RectTransform* rt) {
    // Y grows upwards on the canvas, so the top edge is max.y.
    const Rect r = rt->CanvasRect();
    return {r.min.x, r.max.y};
}

TEST_F(UiTest, GridPlacesActiveChildrenInRowsFromTheTopLeft) {
    // A 500 x 400 container whose top-left corner is at (290, 1160).
    json grid = {{"type", "GridLayout"},
                 {"cellSize", {100, 50}},
                 {"spacing", {10, 20}},
                 {"columns", 3},
                 {"padding", {5, 0, 0, 7}}};
    Load({Widget("Grid", Box(0, 0, 500, 400), json::array({grid}), Cells(5))});
    // An inactive child takes no slot, so Cell2 moves up into the second column. Columns step by
    // 100 + 10 and rows by 50 + 20 from (290 + 5, 1160 - 7), which puts Cell4 at y 1153 - 70 =
    // 1083.
    scene.FindPath("Canvas/Grid/Cell1")->SetActive(false);
    ui().UpdateLayout();
    struct {
        const char* cell;
        glm::vec2 topLeft;
    } cases[] = {{"Cell0", {295, 1153}}, {"Cell2", {405, 1153}}, {"Cell3", {515, 1153}}, {"Cell4", {295, 1083}}};
    for (const auto& c : cases) {
        RectTransform* rt = RectOf(std::string("Canvas/Grid/") + c.cell);
        EXPECT_NEAR(TopLeft(rt).x, c.topLeft.x, 0.01f) << c.cell;
        EXPECT_NEAR(TopLeft(rt).y, c.topLeft.y, 0.01f) << c.cell;
        EXPECT_EQ(rt->CanvasRect().Size(), glm::vec2(100, 50)) << c.cell;
    }
}

TEST_F(UiTest, GridWithoutColumnsFillsTheWidthAndCanFitItsHeight) {
    json grid = {{"type", "GridLayout"}, {"cellSize", {100, 100}}, {"spacing", {50, 10}}, {"fitHeight", true}};
    // 430 wide: three cells (100 + 50 + 100 + 50 + 100), not four.
    Load({Widget("Grid", {{"anchorMin", {0.5, 1}}, {"anchorMax", {0.5, 1}}, {"pivot", {0.5, 1}}, {"sizeDelta", {430, 0}}},
                 json::array({grid}), Cells(7))});
    auto* g = scene.FindPath("Canvas/Grid")->GetComponent<GridLayout>();
    EXPECT_EQ(g->ColumnsInUse(), 3);
    ui().UpdateLayout();
    // Three rows: 3 * 100 + 2 * 10.
    EXPECT_FLOAT_EQ(RectOf("Canvas/Grid")->CanvasRect().Height(), 320.0f);
    // Cell6 starts the third row, two steps of 100 + 10 below the top. The top edge stays at 1920
    // because anchor and pivot are both at the top, so fitting the height moves only the bottom.
    EXPECT_NEAR(TopLeft(RectOf("Canvas/Grid/Cell6")).y, 1920.0f - 220.0f, 0.01f);
}

// A 400 x 500 viewport in the middle of the screen with a list of ten
// 100-tall rows, so 1000 tall: it scrolls by up to 500.
class Scrolling : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        json grid = {{"type", "GridLayout"}, {"cellSize", {400, 100}}, {"columns", 1}, {"fitHeight", true}};
        json content = Widget("Content",
                              {{"anchorMin", {0, 1}}, {"anchorMax", {1, 1}}, {"pivot", {0.5, 1}}, {"sizeDelta", {0, 0}}},
                              json::array({grid}), Cells(10));
        Load({Widget("View", Box(0, 0, 400, 500),
                     json::array({{{"type", "Image"}}, {{"type", "ScrollView"}, {"content", "Canvas/View/Content"}}}),
                     {content})});
        // The content has no height until the grid has fitted its ten rows, so layout must run
        // before a test reads the scroll range.
        ui().UpdateLayout();
        view = scene.FindPath("Canvas/View")->GetComponent<ScrollView>();
    }
    // Moves one finger by dy in equal steps with a UI frame after each, so the view sees motion
    // over time. The last step already reaches the full distance, and the release adds none. A
    // positive dy moves the finger up and raises the offset.
    void Drag(float dy, int frames, glm::vec2 from = {540, 900}) {
        ui().HandlePointer(0, from, PointerPhase::Began);
        for (int i = 1; i <= frames; ++i) {
            ui().HandlePointer(0, from + glm::vec2(0, dy * i / frames), PointerPhase::Moved);
            RunUiFrame(scene);
        }
        ui().HandlePointer(0, from + glm::vec2(0, dy), PointerPhase::Ended);
    }
    ScrollView* view = nullptr;
};

TEST_F(Scrolling, DragMovesTheContentAndStopsAtBothEnds) {
    EXPECT_FLOAT_EQ(view->MaxOffset(), 500.0f);
    Drag(200, 10);
    EXPECT_NEAR(view->Offset(), 200.0f, 0.5f);
    EXPECT_EQ(Hits(), 0);  // the finger scrolled; it did not press a row
    // Two seconds' worth at 60 frames a second lets the list coast on after the release and settle
    // before the offset is read.
    for (int i = 0; i < 120; ++i) RunUiFrame(scene);
    const float coasted = view->Offset();
    EXPECT_GT(coasted, 200.0f);
    EXPECT_LE(coasted, 500.0f);
    // Both long drags go well past the 500 range, so the offset has to stop at the ends.
    Drag(2000, 5);
    for (int i = 0; i < 120; ++i) RunUiFrame(scene);
    EXPECT_FLOAT_EQ(view->Offset(), 500.0f);
    Drag(-5000, 5);
    for (int i = 0; i < 120; ++i) RunUiFrame(scene);
    EXPECT_FLOAT_EQ(view->Offset(), 0.0f);
}

TEST_F(Scrolling, RowsOutsideTheViewportAreClippedAwayFromTouches) {
    // Row 5 lies below the viewport (which spans y 710..1210).
    const Rect row5 = RectOf("Canvas/View/Content/Cell5")->ScreenRect();
    EXPECT_LE(row5.max.y, 710.0f);
    EXPECT_EQ(ui().ButtonAt(row5.Center()), nullptr);
    Tap(row5.Center());
    EXPECT_EQ(Hits(), 0);
    // Scrolled into view, it takes taps.
    view->ScrollTo(300);
    // The rectangle is read again because scrolling by 300 moved the row from y 610..710 to
    // 910..1010.
    const Rect moved = RectOf("Canvas/View/Content/Cell5")->ScreenRect();
    EXPECT_GT(moved.min.y, 710.0f);
    Tap(moved.Center());
    EXPECT_EQ(Hits(), 6);
}

TEST_F(Scrolling, ShortMovementIsStillATapOnTheRow) {
    const Rect row0 = RectOf("Canvas/View/Content/Cell0")->ScreenRect();
    ui().HandlePointer(0, row0.Center(), PointerPhase::Began);
    // Eight pixels is too little to start a scroll, so the press stays with the row and its click
    // still counts.
    ui().HandlePointer(0, row0.Center() + glm::vec2(0, 8), PointerPhase::Moved);
    ui().HandlePointer(0, row0.Center() + glm::vec2(0, 8), PointerPhase::Ended);
    EXPECT_EQ(Hits(), 1);
    EXPECT_FLOAT_EQ(view->Offset(), 0.0f);
}

}  // namespace
