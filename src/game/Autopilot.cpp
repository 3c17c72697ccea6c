#include "game/Autopilot.h"

#include <algorithm>
#include <cmath>

#include "game/GameManager.h"
#include "gameplay/ObstacleKinds.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/screen/Screen.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

namespace {
constexpr int kFinger = 7;  // apart from the mouse and scripts
enum class State { Idle, Tapping, Steering };
State g_state = State::Idle;
glm::vec2 g_finger{0};
int g_cooldown = 0;

void Collect(SceneObject& o, std::vector<SceneObject*>& out) {
    for (SceneObject* c : o.GetTransform().Children()) {
        if (!c->ActiveInHierarchy()) continue;
        if (ObstacleKindOf(c->Tag())) out.push_back(c);
        Collect(*c, out);
    }
}
}  // namespace

bool Autopilot::Tap(Scene& scene, const std::string& name) {
    Button* b = scene.System<UiSystem>().FindButton(name);
    RectTransform* rt = b ? b->GetComponent<RectTransform>() : nullptr;
    if (!rt) return false;
    g_finger = rt->ScreenRect().Center();
    Input::FingerDown(kFinger, g_finger);
    g_state = State::Tapping;
    return true;
}

float Autopilot::SteerFor(Scene& scene) {
    SceneObject* planet = scene.FindWithTag("Planet");
    SceneObject* ball = scene.Find("Player");
    if (!planet || !ball) return 0;
    const Transform& bt = ball->GetTransform();
    const glm::vec3 centre = planet->GetTransform().Position();
    const glm::vec3 b = bt.Position() - centre;
    const glm::vec3 fwd = bt.Forward(), right = bt.Right();
    std::vector<SceneObject*> things;
    Collect(*planet, things);
    float pull = 0;  // sum of wishes to move the lateral offset, in units
    float best = 1e9f;
    for (SceneObject* o : things) {
        const glm::vec3 p = o->GetTransform().Position() - centre;
        const float ahead = glm::dot(p - b, fwd);
        const float lateral = glm::dot(p - b, right);
        if (ahead < -0.3f || ahead > 9.0f) continue;
        // How the lateral offset changes as the planet turns about world Y.
        const float dl = glm::dot(glm::vec3(p.z, 0, -p.x), right);
        if (std::abs(dl) < 1e-3f) continue;
        const ObstacleKind& kind = *ObstacleKindOf(o->Tag());
        const float nearness = 1.0f / (1.0f + ahead * 0.5f);
        if (kind.pilot == Pilot::Seek) {
            const float w = kind.weight * nearness;
            // Turn so the offset shrinks.
            pull += -lateral / dl * w;
            if (kind.contact == Contact::Finish) best = std::min(best, ahead);
        } else if (std::abs(lateral) < 1.7f && ahead < 5.5f) {
            const float side = lateral >= 0 ? 1.0f : -1.0f;
            pull += side * (1.7f - std::abs(lateral)) / dl * 2.5f * nearness * kind.weight;
        }
    }
    return std::clamp(pull * 6.0f, -14.0f, 14.0f);
}

void Autopilot::Drive() {
    Scene* scene = Scene::Current();
    GameManager* gm = GameManager::Instance();
    if (!scene || !gm) return;
    if (g_state == State::Tapping) {
        Input::FingerUp(kFinger, g_finger);
        g_state = State::Idle;
        g_cooldown = 20;
        return;
    }
    if (gm->IsPlaying()) {
        const float dx = SteerFor(*scene);
        if (g_state != State::Steering) {
            g_finger = glm::vec2(Screen::Width() * 0.5f, Screen::Height() * 0.35f);
            Input::FingerDown(kFinger, g_finger);
            g_state = State::Steering;
            return;
        }
        g_finger.x += dx;
        // Keep the finger on the screen: lift and put it back when it runs out.
        if (g_finger.x < 20 || g_finger.x > Screen::Width() - 20) {
            Input::FingerUp(kFinger, g_finger);
            g_state = State::Idle;
            return;
        }
        Input::FingerMove(kFinger, g_finger);
        return;
    }
    if (g_state == State::Steering) {
        Input::FingerUp(kFinger, g_finger);
        g_state = State::Idle;
        g_cooldown = 30;
        return;
    }
    if (g_cooldown > 0) {
        --g_cooldown;
        return;
    }
    // Between runs: the way on from whatever screen is up.
    for (const char* b : {"Got it", "Close", "Next", "Replay", "Play"})
        if (Tap(*scene, b)) return;
    // No buttons to press (no menus in this build): the key that starts the level.
    Input::PressKey(Key::A);
    g_cooldown = 100;
}
