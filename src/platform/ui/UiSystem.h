#pragma once
// The widgets' side of the frame: the screen size the canvases scale to,
// fingers reaching buttons and scroll views, the focus, and the draw pass.
// One per scene: scene.System<UiSystem>().
//
// Draw order is hierarchy order within a canvas (a parent before its
// children, earlier siblings before later ones); canvases go by sortOrder,
// then hierarchy order. What is drawn later is on top, for hit tests too.
#include <glm/vec2.hpp>
#include <map>
#include <string>
#include <vector>

#include "platform/core/Scene.h"
#include "platform/ui/PointerPhase.h"
#include "platform/ui/Rect.h"
#include "platform/ui/RectTransform.h"

class Button;
class ScrollView;
class UiPainter;

class UiSystem final : public SceneSystem {
public:
    explicit UiSystem(Scene& scene) : scene_(scene) {}

    // Registers Canvas, RectTransform, Image, TextLabel, Button, GridLayout, ScrollView.
    static void RegisterTypes();

    // Pixels. Until the app sets it, the reference size.
    void SetScreen(int width, int height);
    glm::vec2 ScreenSize() const { return screen_; }
    // Screen pixels per canvas unit, and the canvas size in its units.
    float ScaleFactor() const;
    glm::vec2 CanvasSize() const;

    // One call per finger per frame; position in screen pixels, origin bottom-left.
    void HandlePointer(int id, glm::vec2 screenPx, PointerPhase phase);
    // Lets go of every finger without clicking (the app went to the background).
    void CancelAllPointers();

    // The element last pressed or walked to with keys (null until then, or once it is gone).
    Ref<SceneObject> Focus() const { return focus_; }
    void SetFocus(SceneObject* o) { focus_ = o; }

    // Keys and a controller walk the buttons a finger could press now: the
    // focus moves to the nearest one in that direction (from none: the one
    // nearest the screen's centre), and Press clicks the focused one. The
    // walked-to button looks raised until a finger is used again.
    void MoveFocus(glm::vec2 direction);
    bool PressFocus();
    // The buttons a tap could reach right now (active, interactable, not covered).
    std::vector<Button*> ReachableButtons();

    // Widgets under a canvas, in draw order, with their screen rectangles.
    struct Element {
        SceneObject* object = nullptr;
        RectTransform::Placement place;
        Rect screen;  // pixels
        Rect clip;    // pixels: what the enclosing scroll views leave visible
    };
    // Valid until the next call.
    const std::vector<Element>& Elements();

    // The button a tap at this point would press: the topmost hit (a button,
    // an image that catches touches, or a scroll view) resolved to the button
    // on it or above it, when that button is interactable. An image that is
    // not part of the button but lies over it blocks it.
    Button* ButtonAt(glm::vec2 screenPx);
    // The topmost active, interactable button whose object name or label
    // text is `text` (exact first, then ignoring case).
    Button* FindButton(const std::string& text);

    static Rect ScreenRect(const RectTransform& rt) { return rt.ScreenRect(); }
    static std::string LabelOf(const Button& b);

    // Grid layouts first, then every visible image and label to the painter.
    void Draw(UiPainter& painter);
    void UpdateLayout();

    // For the state dump, in draw order.
    struct LabelInfo {
        std::string name, text;
    };
    struct ButtonInfo {
        std::string name;
        bool interactable = false;
        std::string label;
    };
    std::vector<LabelInfo> CollectLabels();
    std::vector<ButtonInfo> CollectButtons();
    std::vector<std::string> CollectActive();

private:
    struct Hit {
        SceneObject* object = nullptr;  // topmost target under the point
        Button* button = nullptr;       // on it or above it
        ScrollView* scroll = nullptr;   // on it or above it
    };
    struct Pointer {
        Ref<Button> button;
        Ref<ScrollView> scroll;
        glm::vec2 start{0.0f}, last{0.0f};
        bool dragging = false;
    };
    const std::vector<SceneObject*>& RootCanvases() const;
    void FindCanvases(SceneObject* o) const;
    void Visit(SceneObject* o, const RectTransform::Placement& parent, const Rect& clip);
    mutable std::vector<SceneObject*> canvases_;
    std::vector<Element> elements_;
    Hit HitAt(glm::vec2 screenPx);
    void Begin(int id, glm::vec2 p);
    void Move(Pointer& ptr, glm::vec2 p);
    void End(Pointer& ptr, glm::vec2 p, bool click);

    Scene& scene_;
    glm::vec2 screen_{1080.0f, 1920.0f};
    Ref<SceneObject> focus_;
    Ref<Button> shownFocus_;
    void ShowFocus(Button* b);
    std::map<int, Pointer> pointers_;
};
