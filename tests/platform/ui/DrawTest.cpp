/*
 * Checks what the UI hands to a painter and what it reports about itself to automation. Draw walks
 * the active widgets and RecordingPainter keeps each call with its rectangle, colour, clip and
 * text, so the tests can compare order and values without a screen. The later tests look up
 * buttons by name or label and list the active labels and buttons. Both halves use the same loaded
 * scene, so hidden objects must be missing from the drawing and from the lists.
 */
#include <memory>

#include "UiTestKit.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/TextLabel.h"

namespace {

json Label(const std::string& text, float size = 48) {
    return {{"type", "TextLabel"}, {"text", text}, {"fontSize", size}};
}

TEST_F(UiTest, DrawWalksCanvasesInOrderParentsBeforeChildren) {
    // Half the reference size gives a scale of 0.5, so the painter must be given pixels and not
    // canvas units: the 400 x 200 panel becomes 200 x 100 around (270, 480).
    ui().SetScreen(540, 960);
    json popup = {{"name", "Popup"},
                  {"components", json::array({{{"type", "Canvas"}, {"sortOrder", 5}}})},
                  {"children", json::array({Widget("Shade", {{"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"sizeDelta", {0, 0}}},
                                                   json::array({{{"type", "Image"}, {"color", "#00000080"}}}))})}};
    // The popup canvas comes first in the scene but sorts above the main one.
    scene.LoadJson({{"objects", json::array({popup})}}, "popup.json");
    Load({Widget("Panel", Box(0, 0, 400, 200), json::array({{{"type", "Image"}}}),
                 {Widget("Title", Box(0, 0, 400, 100), json::array({Label("Hello", 60)}))}),
          Widget("Hidden", Box(0, 0, 10, 10), json::array({{{"type", "Image"}}}))});
    scene.FindPath("Canvas/Hidden")->SetActive(false);
    RecordingPainter p;
    ui().Draw(p);
    // Panel, its title and the popup's shade make three calls; the hidden image makes none. The
    // count is asserted because the lines below index into the calls.
    ASSERT_EQ(p.calls.size(), 3u);
    EXPECT_EQ(p.calls[0].kind, "image");
    EXPECT_EQ(p.calls[0].rect, (Rect{{170, 430}, {370, 530}}));
    EXPECT_EQ(p.calls[1].text, "Hello");
    EXPECT_FLOAT_EQ(p.calls[1].pixelSize, 30.0f);  // 60 units at half scale
    EXPECT_EQ(p.calls[2].rect, (Rect{{0, 0}, {540, 960}}));
    EXPECT_FLOAT_EQ(p.calls[2].colour.a, 128.0f / 255.0f);
}

TEST_F(UiTest, ScrollViewClipsWhatLiesBelowIt) {
    Load({Widget("View", Box(0, 0, 400, 200), json::array({{{"type", "ScrollView"}}}),
                 {Widget("Row", Box(0, 80, 400, 100), json::array({{{"type", "Image"}}})),
                  Widget("Gone", Box(0, 900, 400, 100), json::array({{{"type", "Image"}}}))}),
          Widget("After", Box(0, 0, 50, 50), json::array({{{"type", "Image"}}}))});
    RecordingPainter p;
    ui().Draw(p);
    // "Gone" lies wholly outside the viewport and is not drawn at all.
    ASSERT_EQ(p.calls.size(), 2u);
    // Row spans y 990 to 1090 and sticks out above the viewport's top at 1060. It is still drawn,
    // with the viewport as its clip.
    EXPECT_EQ(p.calls[0].clip, (Rect{{340, 860}, {740, 1060}}));
    // After is a sibling of the view, so the clip must be back to the full screen once the view's
    // children are done.
    EXPECT_EQ(p.calls[1].clip, (Rect{{0, 0}, {1080, 1920}}));
}

TEST_F(UiTest, ImageColourCarriesTheButtonTintAndKeepsItsAspect) {
    auto sprite = std::make_shared<Sprite>();
    sprite->width = 200;
    sprite->height = 100;
    sprite->border = {10, 10, 10, 10};
    Load({Widget("Play", Box(0, 0, 400, 400),
                 json::array({{{"type", "Image"}, {"color", "#FF000080"}, {"preserveAspect", true}},
                              {{"type", "Button"}, {"pressedColor", {0.5, 0.5, 0.5, 1}}}}))});
    Image* img = scene.FindPath("Canvas/Play")->GetComponent<Image>();
    img->SetSprite(sprite);
    // The finger stays down for the rest of the test, so both draws see the pressed tint and the
    // pressed size.
    ui().HandlePointer(0, {540, 960}, PointerPhase::Began);
    RecordingPainter p;
    ui().Draw(p);
    ASSERT_EQ(p.calls.size(), 1u);
    // Image colour and button tint multiply channel by channel: red is 1 * 0.5, while alpha stays
    // 128 / 255 because the tint's alpha is 1.
    EXPECT_FLOAT_EQ(p.calls[0].colour.r, 0.5f);
    EXPECT_FLOAT_EQ(p.calls[0].colour.a, 128.0f / 255.0f);
    // 400 x 400 pressed to 380 x 380, then fitted to 2:1.
    EXPECT_NEAR(p.calls[0].rect.Width(), 380.0f, 0.01f);
    EXPECT_NEAR(p.calls[0].rect.Height(), 190.0f, 0.01f);
    EXPECT_FALSE(p.calls[0].sliced);
    img->ImageType(Image::Type::Sliced);
    // The recorder keeps adding to its list, so it is emptied to make calls[0] the sliced draw.
    p.calls.clear();
    ui().Draw(p);
    EXPECT_TRUE(p.calls[0].sliced);
    EXPECT_NEAR(p.calls[0].rect.Height(), 380.0f, 0.01f);  // sliced images fill their rect
}

TEST_F(UiTest, FindButtonByNameOrLabelPrefersExactThenTopmost) {
    Load({Widget("PlayButton", Box(0, 0, 200, 100), json::array({ButtonOn()}),
                 {Widget("Text", Box(0, 0, 200, 100), json::array({Label("Play")}))}),
          Widget("Other", Box(0, 300, 200, 100), json::array({ButtonOn()}),
                 {Widget("Text", Box(0, 0, 200, 100), json::array({Label("PLAY")}))}),
          Widget("Shop", Box(0, 600, 200, 100), json::array({ButtonOn()}))});
    // The object is called PlayButton; the match comes from the text of its child label.
    EXPECT_EQ(ui().FindButton("Play"), ButtonNamed("PlayButton"));
    EXPECT_EQ(ui().FindButton("PLAY"), ButtonNamed("Other"));
    EXPECT_EQ(ui().FindButton("play"), ButtonNamed("Other"));  // both match loosely; the later is on top
    // Shop has no label, so this match rests on the object name with case ignored.
    EXPECT_EQ(ui().FindButton("shop"), ButtonNamed("Shop"));
    EXPECT_EQ(ui().FindButton("PlayButton"), ButtonNamed("PlayButton"));
    // A button that cannot be pressed is not found even by its exact name, so automation gets null
    // and not something it could tap in vain.
    ButtonNamed("Shop")->Interactable(false);
    EXPECT_EQ(ui().FindButton("Shop"), nullptr);
    // The automation taps the centre of what it found.
    const Rect r = UiSystem::ScreenRect(*ButtonNamed("PlayButton")->GetComponent<RectTransform>());
    Tap(r.Center());
    EXPECT_EQ(Hits(), 1);
}

TEST_F(UiTest, DumpListsActiveLabelsAndButtons) {
    Load({Widget("Coins", Box(0, 0, 200, 100), json::array({Label("120")})),
          Widget("Next", Box(0, 300, 200, 100), json::array({{{"type", "Button"}, {"interactable", false}}}),
                 {Widget("Text", Box(0, 0, 200, 100), json::array({Label("Next")}))}),
          Widget("Menu", Box(0, 0, 10, 10), json::array({Label("Menu")}))});
    scene.FindPath("Canvas/Menu")->SetActive(false);
    const auto labels = ui().CollectLabels();
    // The label inside the Next button counts as a label of its own, while the one under the
    // inactive Menu is left out.
    ASSERT_EQ(labels.size(), 2u);
    EXPECT_EQ(labels[0].name, "Coins");
    EXPECT_EQ(labels[0].text, "120");
    EXPECT_EQ(labels[1].name, "Text");
    const auto buttons = ui().CollectButtons();
    ASSERT_EQ(buttons.size(), 1u);
    // Unlike FindButton, the list keeps buttons that cannot be pressed and marks them, with the
    // label taken from the child text.
    EXPECT_EQ(buttons[0].name, "Next");
    EXPECT_FALSE(buttons[0].interactable);
    EXPECT_EQ(buttons[0].label, "Next");
    const auto active = ui().CollectActive();
    // Names are counted one by one because the list also holds other active objects, whose number
    // does not matter here.
    EXPECT_EQ(std::count(active.begin(), active.end(), "Menu"), 0);
    EXPECT_EQ(std::count(active.begin(), active.end(), "Coins"), 1);
}

}  // namespace
