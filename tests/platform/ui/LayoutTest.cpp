/*
 * Checks how anchors, pivots, parent scale and screen size turn into rectangles in screen pixels.
 * Each test sets a screen or loads a widget and reads the rectangle back, with y growing upwards
 * from the bottom left. The canvas has a reference size of 1080 x 1920; one scale factor fits it
 * on the screen, and the canvas grows along the axis that has room to spare. The table-driven
 * Layout cases cover single rules, and the tests after them cover the scale itself, anchors
 * changed at run time, and labels on and off a canvas.
 */
#include "UiTestKit.h"
#include "platform/ui/Canvas.h"

namespace {

// One widget with the rectangle it must end up with. When parent is null, parentScale is ignored.
struct LayoutCase {
    const char* what;
    glm::ivec2 screen;
    json parent;  // null: the widget sits on the canvas
    float parentScale;
    json rect;
    Rect expected;  // screen pixels
    friend void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.what; }
};

class Layout : public UiTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(Layout, ScreenRectFollowsAnchorsPivotAndScale) {
    const LayoutCase& c = GetParam();
    ui().SetScreen(c.screen.x, c.screen.y);
    json widget = Widget("W", c.rect);
    if (c.parent.is_null())
        Load({widget});
    else
        Load({Widget("P", c.parent, json::array(), {widget})});
    // The scale is set on the transform after loading, so the rectangle read below must take it
    // into account without a reload.
    if (!c.parent.is_null())
        scene.FindPath("Canvas/P")->GetTransform().SetLocalScale(glm::vec3(c.parentScale, c.parentScale, 1));
    const std::string path = c.parent.is_null() ? "Canvas/W" : "Canvas/P/W";
    const Rect r = UiSystem::ScreenRect(*RectOf(path));
    EXPECT_NEAR(r.min.x, c.expected.min.x, 0.01f) << c.what;
    EXPECT_NEAR(r.min.y, c.expected.min.y, 0.01f) << c.what;
    EXPECT_NEAR(r.max.x, c.expected.max.x, 0.01f) << c.what;
    EXPECT_NEAR(r.max.y, c.expected.max.y, 0.01f) << c.what;
}

// On the half-size screen, x 460..660 on the canvas becomes 230..330. Margins of -40 and -20 take
// 20 and 10 off the sides of a 400 x 200 parent. A parent scale of 2 makes the 200-unit parent
// span 340..740, and its 50-unit child 100 pixels wide from that left edge. With the pivot at the
// right edge, x 300 is where the widget ends.
INSTANTIATE_TEST_SUITE_P(
    Cases, Layout,
    ::testing::Values(
        LayoutCase{"centred on the reference screen", {1080, 1920}, nullptr, 1, Box(0, 0, 200, 100),
                   {{440, 910}, {640, 1010}}},
        LayoutCase{"half-size screen halves everything", {540, 960}, nullptr, 1, Box(20, 0, 200, 100),
                   {{230, 455}, {330, 505}}},
        LayoutCase{"tall phone: stretch fills the taller canvas", {1080, 2340}, nullptr, 1,
                   {{"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"sizeDelta", {0, 0}}}, {{0, 0}, {1080, 2340}}},
        LayoutCase{"wide screen: top-right corner with an inset", {2160, 1920}, nullptr, 1,
                   {{"anchorMin", {1, 1}}, {"anchorMax", {1, 1}}, {"pivot", {1, 1}}, {"anchoredPosition", {-10, -10}},
                    {"sizeDelta", {100, 100}}},
                   {{2050, 1810}, {2150, 1910}}},
        LayoutCase{"stretched with margins inside a parent", {1080, 1920}, Box(0, 0, 400, 200), 1,
                   {{"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"sizeDelta", {-40, -20}}},
                   {{360, 870}, {720, 1050}}},
        LayoutCase{"parent scale shrinks the child about the parent's pivot", {1080, 1920}, Box(0, 0, 200, 200), 2,
                   {{"anchorMin", {0, 0}}, {"anchorMax", {0, 0}}, {"pivot", {0, 0}}, {"sizeDelta", {50, 50}}},
                   {{340, 760}, {440, 860}}},
        LayoutCase{"pivot offsets the rectangle from its anchor", {1080, 1920}, nullptr, 1,
                   {{"anchorMin", {0, 0}}, {"anchorMax", {0, 0}}, {"pivot", {1, 0}}, {"anchoredPosition", {300, 0}},
                    {"sizeDelta", {100, 50}}},
                   {{200, 0}, {300, 50}}}));

// The scale is the smaller of width / 1080 and height / 1920, so nothing of the reference is cut
// off. For 1920 x 1080 that is 0.5625, and the canvas becomes 1920 / 0.5625 = 3413.33 wide.
TEST_F(UiTest, CanvasFitsTheWholeReferenceOnEveryAspect) {
    struct {
        glm::vec2 screen;
        float scale;
        glm::vec2 canvas;
    } cases[] = {{{1080, 1920}, 1, {1080, 1920}},
                 {{540, 960}, 0.5f, {1080, 1920}},
                 {{1080, 2340}, 1, {1080, 2340}},
                 {{1920, 1080}, 0.5625f, {3413.33f, 1920}}};
    for (const auto& c : cases) {
        ui().SetScreen(static_cast<int>(c.screen.x), static_cast<int>(c.screen.y));
        EXPECT_NEAR(ui().ScaleFactor(), c.scale, 1e-4f);
        EXPECT_NEAR(ui().CanvasSize().x, c.canvas.x, 0.05f);
        EXPECT_NEAR(ui().CanvasSize().y, c.canvas.y, 0.05f);
    }
    // A minimised window is no size at all: keep the last good one.
    ui().SetScreen(0, 0);
    // This is the last size of the loop above, so it has to change when the cases do.
    EXPECT_EQ(ui().ScreenSize(), glm::vec2(1920, 1080));
}

TEST_F(UiTest, AnchorsSetAtRunTimeMoveTheWidget) {
    Load({Widget("W", {{"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"sizeDelta", {0, 0}}})});
    // What a safe area does on a phone with a notch and a home bar.
    RectOf("Canvas/W")->SetAnchors({0.0f, 0.05f}, {1.0f, 0.9f});
    // With a zero sizeDelta the edges sit exactly on the anchors: 0.05 * 1920 = 96 and 0.9 * 1920
    // = 1728.
    const Rect r = RectOf("Canvas/W")->ScreenRect();
    EXPECT_NEAR(r.min.y, 96.0f, 0.01f);
    EXPECT_NEAR(r.max.y, 1728.0f, 0.01f);
}

TEST_F(UiTest, LabelOutsideAnyCanvasIsInTheWorld) {
    Load({Widget("Hud", Box(0, 0, 100, 100), json::array({{{"type", "TextLabel"}, {"text", "3"}}}))},
         json::array({{{"name", "Coin"}, {"components", json::array({{{"type", "TextLabel"}, {"text", "100"}}})}}}));
    EXPECT_FALSE(scene.FindPath("Canvas/Hud")->GetComponent<TextLabel>()->IsWorldSpace());
    // Coin is loaded beside the canvas and not under it, and that place in the hierarchy alone
    // makes its label a world label; the component itself is of the same type as Hud's.
    EXPECT_TRUE(scene.Find("Coin")->GetComponent<TextLabel>()->IsWorldSpace());
}

}  // namespace
