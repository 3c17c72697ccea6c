/*
 * Joins the frame loop to the engine's modules, so that the loop needs to know only the scene.
 * FrameLoop sets the screen size, then passes touches and then keys to the UI, in that order, both
 * in play and while paused; physics steps run in play alone. The state itself lives elsewhere: in
 * the scene's systems, in Input's touch list and in the one AdService, whose overlay can take the
 * place of the game's own buttons.
 */
#include "platform/app/EngineSystems.h"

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
        // An object without a camera is passed over, so a clip that animates this property does
        // nothing there.
        if (Camera* c = o.GetComponent<Camera>()) c->FieldOfView(v);
    });
}

void SetScreen(Scene& scene, int width, int height) {
    // SetWhole is called only for a size that differs from the present one. The UI and the
    // advertisement layout are told on each call, changed or not.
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
    // Reached only by a value outside the named phases, which then ends the touch without counting
    // as a lift.
    return PointerPhase::Canceled;
}
}  // namespace

void DispatchPointer(Scene& scene) {
    UiSystem& ui = scene.System<UiSystem>();
    // The finger id goes along with each touch, so the UI can tell several fingers apart.
    for (const Touch& t : Input::Touches()) ui.HandlePointer(t.fingerId, t.position, PhaseOf(t.phase));
}

void DispatchNavigation(Scene& scene) {
    UiSystem& ui = scene.System<UiSystem>();
    SceneObject* focus = ui.Focus().Get();
    // A focused slider takes Left and Right for itself.
    Slider* slider = focus ? focus->GetComponent<Slider>() : nullptr;
    // Settled before any move below: if Up brings the focus to a slider, a Left in the same frame
    // still moves the focus and does not change that slider.
    const bool sideways = !slider;
    if (slider && Input::GetKeyDown(Key::Left)) slider->Step(-1);
    if (slider && Input::GetKeyDown(Key::Right)) slider->Step(1);
    if (Input::GetKeyDown(Key::Up)) ui.MoveFocus({0, 1});
    if (Input::GetKeyDown(Key::Down)) ui.MoveFocus({0, -1});
    if (sideways && Input::GetKeyDown(Key::Left)) ui.MoveFocus({-1, 0});
    if (sideways && Input::GetKeyDown(Key::Right)) ui.MoveFocus({1, 0});
    // Comes after the moves, so Down and Enter in one frame press the newly focused widget.
    if (Input::GetKeyDown(Key::Enter) || Input::GetKeyDown(Key::PadA)) ui.PressFocus();
}

void DispatchOverlayPointer() {
    // The overlay answers a finger when it lifts, as a button would.
    for (const Touch& t : Input::Touches())
        if (t.phase == TouchPhase::Ended) AdService::Get().Tap(t.position);
}

// The length is fixed whatever the frame time; a slow frame is made up by more calls, not longer
// steps.
void StepPhysics(Scene& scene) { scene.System<PhysicsSystem>().Step(Time::kFixedStep); }

void FillUiDump(Scene& scene, nlohmann::json& dump) {
    UiSystem& ui = scene.System<UiSystem>();
    dump["active"] = ui.CollectActive();
    // Starts as an object so that a scene without labels dumps {} and not null. Entries are keyed
    // by name, so of two labels with the same name the later one is kept; buttons work the same
    // way.
    nlohmann::json labels = nlohmann::json::object();
    for (const auto& l : ui.CollectLabels()) labels[l.name] = l.text;
    dump["labels"] = labels;
    nlohmann::json buttons = nlohmann::json::object();
    for (const auto& b : ui.CollectButtons()) buttons[b.name] = {{"interactable", b.interactable}, {"label", b.label}};
    dump["buttons"] = buttons;
    const AdService& ads = AdService::Get();
    dump["ads"] = {{"overlay", ads.Covering()}, {"banner", ads.BannerShown()}};
}

std::optional<glm::vec2> FindButton(Scene& scene, const std::string& text) {
    // While the overlay covers the game, only its own buttons can be found, even if the game has
    // one of that name underneath.
    if (AdService::Get().Covering()) return AdService::Get().FindButton(text);
    Button* b = scene.System<UiSystem>().FindButton(text);
    if (!b) return std::nullopt;
    RectTransform* rt = b->GetComponent<RectTransform>();
    if (!rt) return std::nullopt;
    return rt->ScreenRect().Center();
}

}  // namespace EngineSystems
