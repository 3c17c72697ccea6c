/*
 * Flattens the scene's canvases into one list of placed, clipped elements and uses it for drawing,
 * hit testing, focus and the dumps. Parents come before children and lower canvases before higher
 * ones, so a forward walk paints back to front and a backward walk meets the topmost element
 * first. A pointer passes through Begin, Move and End, with its state kept in pointers_ between
 * calls; the button it pressed also becomes the starting point for focus moves.
 */
#include "platform/ui/UiSystem.h"
#include "platform/ui/Focus.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>

#include "platform/core/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/GridLayout.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UiPainter.h"

void UiSystem::RegisterTypes() {
    TypeRegistry::Register<Canvas>("Canvas");
    TypeRegistry::Register<RectTransform>("RectTransform");
    TypeRegistry::Register<Image>("Image");
    TypeRegistry::Register<TextLabel>("TextLabel");
    TypeRegistry::Register<Button>("Button");
    TypeRegistry::Register<GridLayout>("GridLayout");
    TypeRegistry::Register<ScrollView>("ScrollView");
    TypeRegistry::Register<Slider>("Slider");
}

void UiSystem::SetScreen(int width, int height) {
    // A minimised window reports no size: keep laying out for the last real one.
    if (width <= 0 || height <= 0) return;
    screen_ = glm::vec2(static_cast<float>(width), static_cast<float>(height));
}

float UiSystem::ScaleFactor() const { return Canvas::ScaleFor(screen_); }

// ScaleFactor is pixels per canvas unit: at a factor of 2, a screen 1000 pixels wide is 500 units.
glm::vec2 UiSystem::CanvasSize() const { return screen_ / ScaleFactor(); }

// ---- the walk -------------------------------------------------------------

const std::vector<SceneObject*>& UiSystem::RootCanvases() const {
    // Kept between frames: drawing allocates nothing once warm.
    canvases_.clear();
    // Only parentless objects start a search, because FindCanvases goes down to the rest itself;
    // starting from children too would list a canvas twice.
    for (const auto& o : scene_.Objects())
        if (!o->PendingDestroy() && !o->GetTransform().Parent()) FindCanvases(o.get());
    // By sort order, keeping scene order among equals: an insertion sort, as
    // stable as std::stable_sort without the scratch buffer it allocates each
    // call (there are a handful of canvases).
    auto order = [](SceneObject* o) { return o->GetComponent<Canvas>()->SortOrder(); };
    for (size_t i = 1; i < canvases_.size(); ++i) {
        SceneObject* c = canvases_[i];
        const auto key = order(c);
        size_t j = i;
        // The strict comparison keeps equals in scene order: 1, 0, 1 becomes 0, 1, 1 with the
        // first 1 still ahead of the second.
        for (; j > 0 && order(canvases_[j - 1]) > key; --j) canvases_[j] = canvases_[j - 1];
        canvases_[j] = c;
    }
    return canvases_;
}

void UiSystem::FindCanvases(SceneObject* o) const {
    if (!o->ActiveInHierarchy()) return;
    if (o->GetComponent<Canvas>()) {
        canvases_.push_back(o);
        return;  // a canvas inside a canvas is part of it
    }
    for (SceneObject* c : o->GetTransform().Children()) FindCanvases(c);
}

// Depth first, so children land after their parent and later siblings after earlier ones.
// Placement and clip are handed down, which spares a climb to the canvas for each element.
void UiSystem::Visit(SceneObject* o, const RectTransform::Placement& parent, const Rect& clip) {
    if (!o->ActiveInHierarchy()) return;
    Element e;
    e.object = o;
    if (const RectTransform* rt = o->GetComponent<RectTransform>())
        e.place = rt->PlaceIn(parent);
    else
        e.place = parent;
    e.screen = e.place.ScreenRect();
    e.clip = clip;
    elements_.push_back(e);
    // The scroll view itself keeps the outer clip; only its descendants are cut to its rectangle.
    // Nested views narrow further: a clip of 0 to 100 and a view of 50 to 150 leave 50 to 100.
    const Rect inner = o->GetComponent<ScrollView>() ? clip.Intersect(e.screen) : clip;
    for (SceneObject* c : o->GetTransform().Children()) Visit(c, e.place, inner);
}

// Returns a reference to a shared buffer that the next call empties and refills.
const std::vector<UiSystem::Element>& UiSystem::Elements() {
    elements_.clear();
    const Rect screen{glm::vec2(0.0f), screen_};
    for (SceneObject* canvas : RootCanvases()) {
        // The canvas object takes the root placement, whatever its own RectTransform says.
        const RectTransform::Placement root = Canvas::RootPlacement(screen_);
        Element e;
        e.object = canvas;
        e.place = root;
        e.screen = root.ScreenRect();
        e.clip = screen;
        elements_.push_back(e);
        for (SceneObject* c : canvas->GetTransform().Children()) Visit(c, root, screen);
    }
    return elements_;
}

// ---- hit testing ----------------------------------------------------------

UiSystem::Hit UiSystem::HitAt(glm::vec2 p) {
    UpdateLayout();
    Hit hit;
    const std::vector<Element> all = Elements();
    // Topmost first. Labels and images that are not raycast targets let the point fall through to
    // what lies below.
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        if (!it->clip.Contains(p) || !it->screen.Contains(p)) continue;
        const SceneObject* o = it->object;
        const Image* img = o->GetComponent<Image>();
        if (o->GetComponent<Button>() || o->GetComponent<ScrollView>() || (img && img->RaycastTarget())) {
            hit.object = it->object;
            break;
        }
    }
    // Climbs from the hit object to its canvas, taking the nearest button and the nearest scroll
    // view. A touch on a picture inside a list's button thus yields both, and Move later decides
    // which one it was for.
    for (Transform* t = hit.object ? &hit.object->GetTransform() : nullptr; t; t = t->Parent()) {
        SceneObject* o = t->Owner();
        if (!hit.button) hit.button = o->GetComponent<Button>();
        if (!hit.scroll) hit.scroll = o->GetComponent<ScrollView>();
        if (o->GetComponent<Canvas>()) break;
    }
    return hit;
}

Button* UiSystem::ButtonAt(glm::vec2 screenPx) {
    Button* b = HitAt(screenPx).button;
    // A button that is not interactable still blocks what it covers: the result is null, not the
    // button beneath.
    return b && b->Interactable() && b->IsActive() ? b : nullptr;
}

namespace {
std::string Lower(std::string s) {
    // std::tolower is undefined for negative values other than EOF, which a plain char can hold
    // for non-ASCII bytes.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}
}  // namespace

// Compares names and labels without a hit test, so a covered or clipped button is found too. An
// exact match wins over one that differs in case, wherever the two sit in draw order.
Button* UiSystem::FindButton(const std::string& text) {
    UpdateLayout();
    Button* exact = nullptr;
    Button* loose = nullptr;
    const std::string want = Lower(text);
    for (const Element& e : Elements()) {
        Button* b = e.object->GetComponent<Button>();
        if (!b || !b->Interactable() || !b->IsActive()) continue;
        const std::string& name = e.object->Name();
        const std::string label = b->Label();
        // Later in draw order is on top: the last match wins.
        if (name == text || label == text)
            exact = b;
        else if (Lower(name) == want || Lower(label) == want)
            loose = b;
    }
    return exact ? exact : loose;
}

std::string UiSystem::LabelOf(const Button& b) { return b.Label(); }

// ---- pointers -------------------------------------------------------------

void UiSystem::HandlePointer(int id, glm::vec2 p, PointerPhase phase) {
    auto it = pointers_.find(id);
    switch (phase) {
        case PointerPhase::Began:
            // A finger we never saw lift: forget it without a click.
            if (it != pointers_.end()) {
                End(it->second, p, false);
                pointers_.erase(it);
            }
            Begin(id, p);
            return;
        case PointerPhase::Moved:
        case PointerPhase::Stationary:
            if (it != pointers_.end()) Move(it->second, p);
            return;
        case PointerPhase::Ended:
        case PointerPhase::Canceled:
            if (it == pointers_.end()) return;
            {
                // Copied out and erased before End, since a click runs code that may change
                // pointers_ and invalidate the iterator.
                Pointer ptr = it->second;
                pointers_.erase(it);
                // The last stretch counts too: a lift that jumps past the drag threshold becomes a
                // scroll, not a click.
                if (phase == PointerPhase::Ended) Move(ptr, p);
                End(ptr, p, phase == PointerPhase::Ended);
            }
            return;
    }
}

void UiSystem::CancelAllPointers() {
    // Takes the entries out first, so nothing that End sets off can disturb the loop. A moved-from
    // map has unspecified contents, hence the clear.
    auto all = std::move(pointers_);
    pointers_.clear();
    for (auto& [id, ptr] : all) End(ptr, ptr.last, false);
}

std::vector<Button*> UiSystem::ReachableButtons() {
    UpdateLayout();
    std::vector<Button*> out;
    for (const Element& e : Elements()) {
        Button* b = e.object->GetComponent<Button>();
        if (!b || !b->Interactable() || !b->IsActive() || e.screen.Width() <= 0) continue;
        // The hit test at the centre must come back to this button, which rules out one whose
        // centre is covered, clipped or off screen.
        if (ButtonAt(e.screen.Center()) == b) out.push_back(b);
    }
    return out;
}

// Moves only the visible mark; focus_ is separate. A touch hides the mark yet still sets focus_,
// so the next MoveFocus starts from the touched button.
void UiSystem::ShowFocus(Button* b) {
    if (Button* old = shownFocus_.Get(); old && old != b) old->ShowFocus(false);
    shownFocus_ = b;
    if (b) b->ShowFocus(true);
}

void UiSystem::MoveFocus(glm::vec2 dir) {
    const std::vector<Button*> all = ReachableButtons();
    if (all.empty()) return;
    Button* current = nullptr;
    // Looked up among the reachable buttons, so a focus that is now covered or disabled counts as
    // none and the search restarts mid-screen.
    if (SceneObject* f = focus_.Get())
        for (Button* b : all)
            if (&b->Owner() == f) current = b;
    Button* best = nullptr;
    float bestScore = 0;
    if (!current) {
        // Nothing focused yet: start near the middle of the screen.
        for (Button* b : all) {
            const glm::vec2 d = b->GetComponent<RectTransform>()->ScreenRect().Center() - screen_ * 0.5f;
            const float score = d.x * d.x + d.y * d.y;
            if (!best || score < bestScore) best = b, bestScore = score;
        }
    } else {
        const glm::vec2 from = current->GetComponent<RectTransform>()->ScreenRect().Center();
        for (Button* b : all) {
            if (b == current) continue;
            const glm::vec2 d = b->GetComponent<RectTransform>()->ScreenRect().Center() - from;
            const float along = d.x * dir.x + d.y * dir.y;
            if (along <= 1) continue;
            const float across = std::abs(d.x * dir.y - d.y * dir.x);
            // Straight ahead beats nearer but off to the side.
            const float score = along + 2 * across;
            if (!best || score < bestScore) best = b, bestScore = score;
        }
        // Nothing lies that way: the focus stays put and its mark is shown again.
        if (!best) best = current;
    }
    focus_ = &best->Owner();
    ShowFocus(best);
}

// False means nothing was clicked: there is no focus, or the focused object has no reachable
// button now.
bool UiSystem::PressFocus() {
    SceneObject* f = focus_.Get();
    if (!f) return false;
    for (Button* b : ReachableButtons())
        if (&b->Owner() == f) {
            b->Click();
            return true;
        }
    return false;
}

void UiSystem::Begin(int id, glm::vec2 p) {
    ShowFocus(nullptr);
    Pointer ptr;
    ptr.start = ptr.last = p;
    const Hit hit = HitAt(p);
    if (hit.button && hit.button->Interactable() && hit.button->IsActive()) {
        ptr.button = hit.button;
        focus_ = &hit.button->Owner();
        hit.button->Press();
        if (Slider* sl = hit.button->GetComponent<Slider>()) sl->DragTo(p.x);
    }
    // Kept even without a usable button, so a list can be dragged by its background. The drag
    // itself starts in Move, past the threshold.
    if (hit.scroll && hit.scroll->IsActive()) ptr.scroll = hit.scroll;
    pointers_[id] = ptr;
}

void UiSystem::Move(Pointer& ptr, glm::vec2 p) {
    const float scale = ScaleFactor();
    ScrollView* scroll = ptr.scroll.Get();
    // Only vertical travel counts. The threshold is in canvas units and the positions are pixels:
    // 20 units at a scale of 1.5 is 30 pixels.
    if (scroll && !ptr.dragging && std::abs(p.y - ptr.start.y) > scroll->DragThreshold() * scale) {
        ptr.dragging = true;
        // Must come before the first Drag, which does nothing until a drag has begun.
        scroll->BeginDrag();
        // The finger is scrolling the list, not pressing what is in it.
        if (Button* b = ptr.button.Get())
            if (b->Owner().GetTransform().IsChildOf(&scroll->Owner().GetTransform())) {
                b->Release();
                // With the button forgotten, End has nothing to click when the finger lifts.
                ptr.button = nullptr;
            }
        // The drag starts from where the finger went down.
        scroll->Drag((p.y - ptr.start.y) / scale);
    } else if (scroll && ptr.dragging) {
        scroll->Drag((p.y - ptr.last.y) / scale);
    }
    if (Button* b = ptr.button.Get()) {
        b->SetOver(HitAt(p).button == b);
        // A slider follows its finger wherever it goes.
        if (Slider* sl = b->GetComponent<Slider>()) sl->DragTo(p.x);
    }
    // Updated last, because the scroll step above measures from the previous position.
    ptr.last = p;
}

void UiSystem::End(Pointer& ptr, glm::vec2 p, bool click) {
    // Only the pointer that started a drag ends it; a finger merely resting on the list leaves it
    // alone.
    if (ScrollView* s = ptr.scroll.Get(); s && ptr.dragging) s->EndDrag();
    Button* b = ptr.button.Get();
    if (!b) return;
    b->Release();
    // Checked afresh, since the button may have been disabled, covered or left behind after the
    // press.
    if (click && b->Interactable() && b->IsActive() && HitAt(p).button == b) b->Click();
}

// ---- drawing and the dump -------------------------------------------------

void UiSystem::UpdateLayout() {
    // These placements predate Apply, so callers that need positions fetch Elements again
    // afterwards.
    for (const Element& e : Elements())
        if (GridLayout* g = e.object->GetComponent<GridLayout>()) g->Apply();
}

void UiSystem::Draw(UiPainter& painter) {
    UpdateLayout();
    for (const Element& e : Elements()) {
        if (e.clip.Empty()) continue;
        // Pixels per layout unit on each axis, positive even for a mirrored scale. A 48-unit font
        // at scale 0.5 and screenScale 2 is 48 pixels tall; image borders take the smaller axis.
        const glm::vec2 k = glm::abs(e.place.scale) * e.place.screenScale;
        if (const Image* img = e.object->GetComponent<Image>()) {
            const Rect r = img->DrawRect(e.screen);
            if (r.Overlaps(e.clip))
                painter.DrawImage(r, img->GetSprite().get(), img->DrawColor(), img->DrawsSliced(), std::min(k.x, k.y),
                                  e.clip);
        }
        // After the image, so an object's own text lies over its picture.
        if (const TextLabel* l = e.object->GetComponent<TextLabel>()) {
            if (!l->Text().empty() && e.screen.Overlaps(e.clip))
                painter.DrawText(e.screen, l->Text(), l->FontSize() * k.y, l->Color(), l->HorizontalAlign(),
                                 l->VerticalAlign(), l->Bold(), e.clip);
        }
    }
}

// Needs no layout pass, as names and texts do not depend on position. Labels outside a canvas are
// not in the walk.
std::vector<UiSystem::LabelInfo> UiSystem::CollectLabels() {
    std::vector<LabelInfo> out;
    for (const Element& e : Elements())
        if (const TextLabel* l = e.object->GetComponent<TextLabel>()) out.push_back({e.object->Name(), l->Text()});
    return out;
}

// Lists buttons that cannot be pressed as well, with their state beside the name.
std::vector<UiSystem::ButtonInfo> UiSystem::CollectButtons() {
    std::vector<ButtonInfo> out;
    for (const Element& e : Elements())
        if (const Button* b = e.object->GetComponent<Button>())
            out.push_back({e.object->Name(), b->Interactable(), b->Label()});
    return out;
}

std::vector<std::string> UiSystem::CollectActive() {
    std::vector<std::string> out;
    for (const Element& e : Elements()) out.push_back(e.object->Name());
    return out;
}

// These forward to the scene's UiSystem, which holds the focus, so callers need only the scene.
Ref<SceneObject> UiFocus::Get(Scene& scene) { return scene.System<UiSystem>().Focus(); }
void UiFocus::Set(Scene& scene, SceneObject* object) { scene.System<UiSystem>().SetFocus(object); }
std::vector<Button*> UiFocus::ReachableButtons(Scene& scene) { return scene.System<UiSystem>().ReachableButtons(); }
