#include "platform/core/Scene.h"
#include "gameplay/PlanetControl.h"

#include <algorithm>
#include <cmath>

#include "common/GameRun.h"
#include "gameplay/PlayerController.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/screen/Screen.h"

void PlanetControl::Describe(TypeInfo<PlanetControl>& t) {
    t.Field("planetSpeed", &PlanetControl::planetSpeed);
    t.Field("xMulitplier", &PlanetControl::xMulitplier);
    t.Field("yMultiplier", &PlanetControl::yMultiplier);
    t.Field("touchXDecrease", &PlanetControl::touchXDecrease);
    t.Field("bouncePowerValue", &PlanetControl::bouncePowerValue);
    t.Field("bouncePower", &PlanetControl::bouncePower);
    t.Field("bounceDecrease", &PlanetControl::bounceDecrease);
    t.Field("bouncing", &PlanetControl::bouncing);
}

namespace {
// Pixels of this screen per pixel of the reference: its portrait width, which
// in landscape is the height.
float Density() {
    const int shortSide = std::min(Screen::Width(), Screen::Height());
    return shortSide > 0 ? static_cast<float>(shortSide) / PlanetControl::kReferenceWidth : 1.0f;
}
// Frames of 1/60 s in this frame; exactly 1 at the reference rate.
float ReferenceFrames(float dt) { return dt > 0 ? dt / PlanetControl::kReferenceFrame : 1.0f; }
}  // namespace

float PlanetControl::SteeringUnits(float pixels, float dt) { return pixels / Density() / ReferenceFrames(dt); }

float PlanetControl::ScreenPixels(float units, float dt) { return units * Density() * ReferenceFrames(dt); }

void PlanetControl::OnStart() {
    SceneObject* g = GetScene().Find("Game Manager");
    gm = g ? g->GetComponent<GameRun>() : nullptr;
    SceneObject* p = GetScene().FindWithTag("Player");
    pc = p ? p->GetComponent<PlayerController>() : nullptr;
}

void PlanetControl::OnFrame() {
    // Without the run manager or the ball there is nothing to turn for.
    if (!gm || !pc) return;
    const bool playing = gm->IsPlaying();
    if (playing) PlanetRotate();
    // A bounce towards something below the ball only flips back and forth
    // while the planet turns; with the run stopped it would fall without end
    // and come back as one huge jump, so it waits for play.
    if (bouncing && (playing || bounceDir.y > 0)) ObstacleBounce();
}

void PlanetControl::ClearBounce() {
    bouncePower = 1;
    bouncing = false;
    bounceDir = {1, 1, 1};
}

void PlanetControl::PlanetRotate() {
    if (bounceDir.y < 0) bouncePower = -bouncePower;
    const float dt = Time::DeltaTime();
    GetTransform().RotateWorld({xMulitplier * dt * planetSpeed * bouncePower, yMultiplier * dt * planetSpeed, 0});

    // The ball's sideways roll grows by touchX per 1/60 s, so it spins alike at any rate.
    const float frames = ReferenceFrames(dt);
    const float steer = Input::Steer();
    if (Input::TouchCount() == 0 && steer != 0) {
        // Held arrows or a stick steer as a finger moving sideways does.
        TouchX(steer * kSteerPixels);
        pc->BallHorizontalRoll(pc->BallHorizontalRoll() + touchX * frames);
    } else if (Input::TouchCount() == 0) {
        // The per-frame fraction is the one of a 1/60 s frame; other frame
        // lengths compound it, so the steering fades alike at any rate.
        float f = std::clamp(kReferenceFrame * touchXDecrease, 0.0f, 1.0f);
        if (frames != 1.0f) f = 1.0f - std::pow(1.0f - f, frames);
        touchX = touchX + (0 - touchX) * f;
    } else {
        const Touch& t = Input::GetTouch(0);
        if (t.phase == TouchPhase::Moved) TouchX(SteeringUnits(t.deltaPosition.x, dt));
        pc->BallHorizontalRoll(pc->BallHorizontalRoll() + touchX * frames);
    }

    GetTransform().RotateWorld({0, yMultiplier * touchX * dt * planetSpeed, 0});
}

void PlanetControl::ObstacleBounce() {
    const float d = Time::DeltaTime() * bounceDecrease;
    float v, limit;
    if (bounceDir.y > 0) {
        v = bouncePower + d;
        limit = 1;
    } else {
        v = bouncePower - d;
        limit = -1;
    }
    // With bounceDir.y above 0 the power stops exactly at 1, which the test below relies on: from
    // -1.5 at 2.5 a second that takes one second.
    bouncePower = v < limit ? v : limit;
    bouncing = bouncePower != 1;
}
