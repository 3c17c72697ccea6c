/*
 * Sends touches to a small canvas of overlapping buttons and checks which button owns a point,
 * when a press turns into a click, where focus goes and how a held button looks. The Buttons
 * fixture loads the scene, and the tests feed it pointer events through Tap or HandlePointer.
 * Clicks add to one shared counter read by Hits, with a step of 5 for Front and 1 for the others,
 * so the total shows which buttons fired. A press lives from Began to Ended or Canceled under one
 * pointer id, and what happens in between decides whether it counts.
 */
#include "UiTestKit.h"
#include "platform/ui/Image.h"

namespace {

const glm::vec2 kCentre{540, 960};
// At (390, 960) this lies inside Back, which spans x 340 to 740, and left of Front, which starts
// at x 540.
const glm::vec2 kBackOnly = kCentre + glm::vec2(-150, 0);

json Img(bool raycast = true) { return {{"type", "Image"}, {"raycastTarget", raycast}}; }

// Two overlapping buttons, "Back" drawn first, "Front" later and so on top.
class Buttons : public UiTest {
protected:
    // The base SetUp runs first, since the scene is filled and searched here. Front gets two kinds
    // of handler: the binding from the JSON, which adds 5 to the counter, and a listener added in
    // code, which counts in frontListener.
    void SetUp() override {
        UiTest::SetUp();
        Load({Widget("Back", Box(0, 0, 400, 400), json::array({Img(), ButtonOn()})),
              Widget("Front", Box(100, 0, 200, 200), json::array({Img(), ButtonOn("Counter", "Add", 5)}),
                     {Widget("Icon", Box(0, 0, 50, 50), json::array({Img()}))}),
              Widget("Far", Box(0, 600, 200, 100), json::array({Img(), ButtonOn()}))});
        scene.FindPath("Canvas/Front")->GetComponent<Button>()->OnClick().AddListener([this] { ++frontListener; });
    }
    int frontListener = 0;
};

TEST_F(Buttons, TopmostButtonUnderThePointWins) {
    EXPECT_EQ(ui().ButtonAt(kCentre + glm::vec2(100, 0)), ButtonNamed("Front"));
    EXPECT_EQ(ui().ButtonAt(kCentre + glm::vec2(-150, 0)), ButtonNamed("Back"));
    // (540, 1260) falls in the gap between the top of Back at 1160 and the bottom of Far at 1510.
    EXPECT_EQ(ui().ButtonAt(kCentre + glm::vec2(0, 300)), nullptr);
    // A child image of a button is part of it.
    EXPECT_EQ(ui().ButtonAt(kCentre + glm::vec2(100, 0)), ButtonNamed("Front"));
    // An inactive button is not there; the one below shows through.
    scene.Find("Front")->SetActive(false);
    EXPECT_EQ(ui().ButtonAt(kCentre + glm::vec2(100, 0)), ButtonNamed("Back"));
}

TEST_F(Buttons, ImageOverAButtonBlocksItUnlessItIgnoresTouches) {
    // Created last under the canvas, the cover is drawn after the buttons and so is the first
    // thing a touch meets.
    SceneObject* cover = scene.CreateObject("Cover", &scene.Find("Canvas")->GetTransform());
    auto* rt = cover->AddComponent<RectTransform>();
    rt->SizeDelta({2000, 2000});
    Image* img = cover->AddComponent<Image>();
    EXPECT_EQ(ui().ButtonAt(kBackOnly), nullptr);
    Tap(kBackOnly);
    EXPECT_EQ(Hits(), 0);
    img->RaycastTarget(false);
    EXPECT_EQ(ui().ButtonAt(kBackOnly), ButtonNamed("Back"));
    // A label alone never catches touches.
    cover->AddComponent<TextLabel>();
    EXPECT_EQ(ui().ButtonAt(kBackOnly), ButtonNamed("Back"));
}

TEST_F(Buttons, DisabledButtonOnTopStillCoversTheOneBelow) {
    ButtonNamed("Front")->Interactable(false);
    // The result is null and not Back: the search ends at the topmost target even when that button
    // cannot be pressed, so a touch does not fall through to what is behind it.
    EXPECT_EQ(ui().ButtonAt(kCentre + glm::vec2(100, 0)), nullptr);
    Tap(kCentre + glm::vec2(100, 0));
    EXPECT_EQ(Hits(), 0);
}

// One press of a single finger: where it goes down, what happens while it is held, where it comes
// up, and how many hits that must give.
struct ClickCase {
    const char* what;
    glm::vec2 down, up;
    enum Between { Nothing, MoveAwayAndBack, Disable, Deactivate, Cancel } between;
    int hits;
    friend void PrintTo(const ClickCase& c, std::ostream* os) { *os << c.what; }
};

// Buttons is already a test fixture, so only the parameter interface is added; TestWithParam would
// bring in a second Test base.
class Clicks : public Buttons, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(Clicks, OnlyDownAndUpOnTheSameLiveButtonClicks) {
    const ClickCase& c = GetParam();
    Button* back = ButtonNamed("Back");
    ui().HandlePointer(3, c.down, PointerPhase::Began);
    switch (c.between) {
        case ClickCase::MoveAwayAndBack:
            ui().HandlePointer(3, {10, 10}, PointerPhase::Moved);
            ui().HandlePointer(3, c.up, PointerPhase::Moved);
            break;
        case ClickCase::Disable: back->Interactable(false); break;
        case ClickCase::Deactivate: back->Owner().SetActive(false); break;
        default: break;
    }
    // A frame runs between down and up, so a button disabled or hidden while held goes through an
    // update before the release arrives.
    RunUiFrame(scene);
    ui().HandlePointer(3, c.up, c.between == ClickCase::Cancel ? PointerPhase::Canceled : PointerPhase::Ended);
    EXPECT_EQ(Hits(), c.hits) << c.what;
    // However the press ended, the button must not stay held, or it would keep its pressed look
    // with no finger on it.
    EXPECT_FALSE(back->IsHeld()) << c.what;
}

// The slide ends at (390, 1110), which is still inside Back when it is drawn at 95 percent, as its
// top is then at 1150. Releasing over Far gives 0 hits in total, so neither the button pressed nor
// the one under the release clicks.
INSTANTIATE_TEST_SUITE_P(Cases, Clicks,
                         ::testing::Values(ClickCase{"tap", kBackOnly, kBackOnly, ClickCase::Nothing, 1},
                                           ClickCase{"slide within the button", kBackOnly, kBackOnly + glm::vec2(0, 150),
                                                     ClickCase::Nothing, 1},
                                           ClickCase{"away and back", kBackOnly, kBackOnly, ClickCase::MoveAwayAndBack, 1},
                                           ClickCase{"up elsewhere", kBackOnly, {10, 10}, ClickCase::Nothing, 0},
                                           ClickCase{"up on another button", kBackOnly, kCentre + glm::vec2(0, 600),
                                                     ClickCase::Nothing, 0},
                                           ClickCase{"down elsewhere, up on it", {10, 10}, kBackOnly,
                                                     ClickCase::Nothing, 0},
                                           ClickCase{"made non-interactable while held", kBackOnly, kBackOnly,
                                                     ClickCase::Disable, 0},
                                           ClickCase{"hidden while held", kBackOnly, kBackOnly, ClickCase::Deactivate, 0},
                                           ClickCase{"finger canceled", kBackOnly, kBackOnly, ClickCase::Cancel, 0}));

TEST_F(Buttons, PressGivesFocusToTheLastPressedButton) {
    EXPECT_EQ(ui().Focus().Get(), nullptr);
    ui().HandlePointer(0, kBackOnly, PointerPhase::Began);
    // Focus comes with the press, before any release.
    EXPECT_EQ(ui().Focus().Get(), scene.Find("Back"));
    // The release lands off the button, so this press gives focus without giving a click.
    ui().HandlePointer(0, {10, 10}, PointerPhase::Ended);
    Tap(kCentre + glm::vec2(0, 600));
    EXPECT_EQ(ui().Focus().Get(), scene.Find("Far"));
    // Pressing nothing, or a button that cannot be pressed, leaves it.
    Tap({10, 10});
    ButtonNamed("Back")->Interactable(false);
    Tap(kBackOnly);
    EXPECT_EQ(ui().Focus().Get(), scene.Find("Far"));
    // Focus must not outlive its object: once the destroyed object is flushed, Get returns null
    // and not a dangling pointer.
    scene.Destroy(scene.Find("Far"));
    scene.FlushDestroyed();
    EXPECT_EQ(ui().Focus().Get(), nullptr);
}

TEST_F(Buttons, RunTimeListenersGoAsAGroupAndContentBindingsStay) {
    const glm::vec2 front = kCentre + glm::vec2(100, 0);
    Tap(front);
    EXPECT_EQ(frontListener, 1);
    EXPECT_EQ(Hits(), 5);
    ButtonNamed("Front")->OnClick().AddListener([this] { frontListener += 10; });
    ButtonNamed("Front")->OnClick().RemoveAllListeners();
    EXPECT_EQ(ButtonNamed("Front")->OnClick().BindingCount(), 1u);
    // Five pixels in from its corner, at (345, 765), Back is clear of Front, which starts at (540,
    // 860).
    Tap(ButtonNamed("Back")->Owner().GetComponent<RectTransform>()->ScreenRect().min + glm::vec2(5, 5));
    Tap(front);
    EXPECT_EQ(frontListener, 1);
    // The hits add up as 5 from the first tap, 1 from Back and 5 from Front again. The JSON
    // binding still fires while frontListener stays at 1, because both listeners added in code are
    // gone.
    EXPECT_EQ(Hits(), 11);
}

TEST_F(Buttons, HeldButtonLooksPressedOnlyWhileTheFingerIsOnIt) {
    Button* back = ButtonNamed("Back");
    Image* img = back->Owner().GetComponent<Image>();
    // The resting rectangle is copied before the press, as the pressed one shrinks about the same
    // centre, from 400 to 380 wide.
    const Rect rest = RectOf("Canvas/Back")->ScreenRect();
    ui().HandlePointer(0, kBackOnly, PointerPhase::Began);
    EXPECT_TRUE(back->LooksPressed());
    EXPECT_NEAR(RectOf("Canvas/Back")->ScreenRect().Width(), rest.Width() * 0.95f, 0.01f);
    EXPECT_EQ(RectOf("Canvas/Back")->ScreenRect().Center(), rest.Center());
    EXPECT_LT(img->Tint().r, 1.0f);
    ui().HandlePointer(0, {10, 10}, PointerPhase::Moved);
    EXPECT_FALSE(back->LooksPressed());
    EXPECT_EQ(RectOf("Canvas/Back")->ScreenRect(), rest);
    ui().HandlePointer(0, kBackOnly, PointerPhase::Moved);
    EXPECT_TRUE(back->LooksPressed());
    ui().HandlePointer(0, kBackOnly, PointerPhase::Ended);
    EXPECT_EQ(img->Tint(), glm::vec4(1.0f));
    EXPECT_EQ(RectOf("Canvas/Back")->ScreenRect(), rest);
    back->Interactable(false);
    EXPECT_LT(img->Tint().a, 1.0f);
}

TEST_F(Buttons, TwoFingersOnTwoButtonsClickEach) {
    // Both fingers are down before either lifts, so a press must be kept per pointer id; a single
    // slot would lose the first one.
    ui().HandlePointer(1, kBackOnly, PointerPhase::Began);
    ui().HandlePointer(2, kCentre + glm::vec2(0, 600), PointerPhase::Began);
    ui().HandlePointer(1, kBackOnly, PointerPhase::Ended);
    ui().HandlePointer(2, kCentre + glm::vec2(0, 600), PointerPhase::Ended);
    EXPECT_EQ(Hits(), 2);
}

TEST_F(Buttons, ClickHandlerMayHideItsOwnButton) {
    // The handler switches its button off while the click is still being delivered, so the release
    // code has to cope with that. The second tap then finds no active button and the count stays
    // at 1.
    ButtonNamed("Back")->OnClick().AddListener([this] { scene.Find("Back")->SetActive(false); });
    Tap(kBackOnly);
    Tap(kBackOnly);
    EXPECT_EQ(Hits(), 1);
}

}  // namespace
