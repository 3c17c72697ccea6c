/*
 * Connects the scene to the engine's systems: it registers component types, hands touches and keys
 * to the UI, steps physics, and reads the UI back as a JSON dump, a text summary or a button's
 * position. The functions keep no state of their own; they work on the systems of the scene passed
 * in and on the shared Input, Screen and AdService. An advertisement overlay has its own route,
 * with taps and button searches going to AdService instead of the scene's UI.
 */
#include "platform/app/EngineSystems.h"

#include <algorithm>

#include "platform/ads/AdService.h"
#include "platform/anim/Animation.h"
#include "platform/anim/AnimationProperties.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Camera.h"
#include "platform/render/SceneRendering.h"
#include "platform/screen/Screen.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UiSystem.h"

namespace EngineSystems {

void RegisterTypes() {
    TypeRegistry::Register<AudioSource>("AudioSource");
    TypeRegistry::Register<RigidBody>("RigidBody");
    TypeRegistry::Register<SphereCollider>("SphereCollider");
    TypeRegistry::Register<BoxCollider>("BoxCollider");
    TypeRegistry::Register<CapsuleCollider>("CapsuleCollider");
    TypeRegistry::Register<Camera>("Camera");
    TypeRegistry::Register<MeshFilter>("MeshFilter");
    TypeRegistry::Register<MeshRenderer>("MeshRenderer");
    TypeRegistry::Register<Light>("Light");
    TypeRegistry::Register<ParticleEffect>("ParticleEffect");
    TypeRegistry::Register<BlobShadow>("BlobShadow");
    TypeRegistry::Register<Animation>("Animation");
    UiSystem::RegisterTypes();
    // The camera's field of view is something clips may animate.
    AnimationProperties::Register("fov", [](SceneObject& o, float v) {
        // Objects without a camera ignore the value.
        if (Camera* c = o.GetComponent<Camera>()) c->FieldOfView(v);
    });
}

void SetScreen(Scene& scene, int width, int height) {
    // Screen is set only when the size differs, whereas the UI and the advertisement layout
    // receive the size at every call.
    if (Screen::Width() != width || Screen::Height() != height) Screen::SetWhole(width, height);
    scene.System<UiSystem>().SetScreen(width, height);
    AdService::Get().Layout(width, height);
}

namespace {
PointerPhase PhaseOf(TouchPhase p) {
    switch (p) {
        case TouchPhase::Began: return PointerPhase::Began;
        case TouchPhase::Moved: return PointerPhase::Moved;
        case TouchPhase::Stationary: return PointerPhase::Stationary;
        case TouchPhase::Ended: return PointerPhase::Ended;
        case TouchPhase::Canceled: return PointerPhase::Canceled;
    }
    // Reached only by a value outside the enum. There is no default label, so a compiler can still
    // warn when a phase is added and not handled.
    return PointerPhase::Canceled;
}
}  // namespace

void DispatchPointer(Scene& scene) {
    UiSystem& ui = scene.System<UiSystem>();
    for (const Touch& t : Input::Touches()) ui.HandlePointer(t.fingerId, t.position, PhaseOf(t.phase));
}

// Focus may be null, and then all four arrows go to MoveFocus.
void DispatchNavigation(Scene& scene) {
    UiSystem& ui = scene.System<UiSystem>();
    SceneObject* focus = ui.Focus().Get();
    // A focused slider takes Left and Right for itself.
    Slider* slider = focus ? focus->GetComponent<Slider>() : nullptr;
    // Decided before Up or Down can move the focus, so a Left pressed in the same frame still
    // belongs to the slider focused at the start.
    const bool sideways = !slider;
    if (slider && Input::GetKeyDown(Key::Left)) slider->Step(-1);
    if (slider && Input::GetKeyDown(Key::Right)) slider->Step(1);
    if (Input::GetKeyDown(Key::Up)) ui.MoveFocus({0, 1});
    if (Input::GetKeyDown(Key::Down)) ui.MoveFocus({0, -1});
    if (sideways && Input::GetKeyDown(Key::Left)) ui.MoveFocus({-1, 0});
    if (sideways && Input::GetKeyDown(Key::Right)) ui.MoveFocus({1, 0});
    // Comes last, so it presses whatever has the focus after this frame's moves.
    if (Input::GetKeyDown(Key::Enter) || Input::GetKeyDown(Key::PadA)) ui.PressFocus();
}

void DispatchOverlayPointer() {
    // The overlay answers a finger when it lifts, as a button would.
    for (const Touch& t : Input::Touches())
        if (t.phase == TouchPhase::Ended) AdService::Get().Tap(t.position);
}

// Advances one fixed step per call; covering a longer elapsed time is up to the caller.
void StepPhysics(Scene& scene) { scene.System<PhysicsSystem>().Step(Time::kFixedStep); }

void FillUiDump(Scene& scene, nlohmann::json& dump) {
    UiSystem& ui = scene.System<UiSystem>();
    dump["active"] = ui.CollectActive();
    // Starting from an explicit object makes an empty screen dump {} rather than null. Entries are
    // keyed by name, so of two labels with the same name the later one stays.
    nlohmann::json labels = nlohmann::json::object();
    for (const auto& l : ui.CollectLabels()) labels[l.name] = l.text;
    dump["labels"] = labels;
    nlohmann::json buttons = nlohmann::json::object();
    for (const auto& b : ui.CollectButtons()) buttons[b.name] = {{"interactable", b.interactable}, {"label", b.label}};
    dump["buttons"] = buttons;
    const AdService& ads = AdService::Get();
    dump["ads"] = {{"overlay", ads.Covering()}, {"banner", ads.BannerShown()}};
}

// Builds two strings. A screen "Menu" with the text "Best 12" and buttons Play and Shop gives the
// text "Best 12. Play, Shop." and the key "Menu|Play, Shop|". The key leaves out the top screen's
// own texts, so a changing score alters the text but not the key.
ScreenSummary SummarizeScreen(Scene& scene) {
    // The screens are the children of a root canvas, in draw order. The one on
    // top is the last with a button to press; shown after it, a screen with
    // texts but no button (a message) is read first.
    struct Shown {
        SceneObject* screen = nullptr;
        std::vector<std::string> texts, buttons;
    };
    std::vector<Shown> shown;
    UiSystem& ui = scene.System<UiSystem>();
    for (const UiSystem::Element& e : ui.Elements()) {
        SceneObject* screen = nullptr;
        // Climbs to the ancestor whose parent is a canvas without a parent of its own. The root
        // canvas itself finds none and is skipped below.
        for (Transform* t = &e.object->GetTransform(); t && t->Parent(); t = t->Parent())
            if (t->Parent()->Owner()->GetComponent<Canvas>() && !t->Parent()->Parent()) screen = t->Owner();
        if (!screen || e.clip.Empty()) continue;
        // Only the latest entry is compared, which relies on the elements of one screen following
        // each other in the list.
        if (shown.empty() || shown.back().screen != screen) shown.push_back({screen, {}, {}});
        Shown& s = shown.back();
        if (const Button* b = e.object->GetComponent<Button>()) {
            if (b->Interactable() && b->IsActive()) {
                const std::string label = b->Label();
                s.buttons.push_back(label.empty() ? e.object->Name() : label);
            }
            // Leaves here even when the button is disabled, so a button is not read as plain text.
            continue;
        }
        const TextLabel* l = e.object->GetComponent<TextLabel>();
        if (!l || l->Text().empty()) continue;
        bool inButton = false;
        // Text at any depth below a button is left out, including that of a disabled button.
        for (Transform* t = e.object->GetTransform().Parent(); t && !inButton; t = t->Parent())
            inButton = t->Owner()->GetComponent<Button>() != nullptr;
        if (!inButton) s.texts.push_back(l->Text());
    }
    // The size itself means that no screen has a usable button.
    size_t top = shown.size();
    for (size_t i = shown.size(); i-- > 0;)
        if (!shown[i].buttons.empty()) {
            top = i;
            break;
        }
    ScreenSummary out;
    auto sentence = [&](std::string s) {
        std::replace(s.begin(), s.end(), '\n', ' ');
        if (!out.text.empty()) out.text += ". ";
        out.text += s;
    };
    // Without such a screen the texts of all screens are read; otherwise only those of screens
    // drawn after it, which puts a message ahead of the top screen's texts.
    for (size_t i = top == shown.size() ? 0 : top + 1; i < shown.size(); ++i)
        for (const std::string& t : shown[i].texts) sentence(t);
    if (top == shown.size()) {
        out.key = out.text;
        return out;
    }
    // Copied before the top screen's texts are added, so the key holds only the message.
    const std::string message = out.text;
    const Shown& s = shown[top];
    for (const std::string& t : s.texts) sentence(t);
    std::string buttons;
    for (const std::string& b : s.buttons) buttons += (buttons.empty() ? "" : ", ") + b;
    std::replace(buttons.begin(), buttons.end(), '\n', ' ');
    out.key = s.screen->Name() + "|" + buttons + "|" + message;
    // buttons cannot be empty here, since top was chosen for having at least one.
    out.text += (out.text.empty() ? "" : ". ") + buttons + ".";
    return out;
}

// While an advertisement covers the game only its own buttons are searched, so one hidden beneath
// is not found. A button without a RectTransform has no position and counts as not found.
std::optional<glm::vec2> FindButton(Scene& scene, const std::string& text) {
    if (AdService::Get().Covering()) return AdService::Get().FindButton(text);
    Button* b = scene.System<UiSystem>().FindButton(text);
    if (!b) return std::nullopt;
    RectTransform* rt = b->GetComponent<RectTransform>();
    if (!rt) return std::nullopt;
    return rt->ScreenRect().Center();
}

}  // namespace EngineSystems
