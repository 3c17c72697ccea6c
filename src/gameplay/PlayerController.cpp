/*
 * While the run is playing, spins the ball's mesh and then updates the values behind the spin.
 * PlanetControl adds to ballHorizontalRoll as the player steers and this code bleeds it off toward
 * zero, while ballRollSpeed climbs back to its cruising value and feeds the distance.
 */
#include "platform/core/Scene.h"
#include "gameplay/PlayerController.h"

#include <cmath>

#include "common/GameRun.h"
#include "platform/core/Time.h"

void PlayerController::Describe(TypeInfo<PlayerController>& t) {
    t.Order(55);
    t.Field("ballRollSpeedValue", &PlayerController::ballRollSpeedValue);
    t.Field("ballRollSpeed", &PlayerController::ballRollSpeed);
    t.Field("ballRollMult", &PlayerController::ballRollMult);
    t.Field("ballHorizontalRoll", &PlayerController::ballHorizontalRoll);
    t.Field("ballHorizontalRollMult", &PlayerController::ballHorizontalRollMult);
    t.Field("coin", &PlayerController::coin);
    t.Field("travelledDistance", &PlayerController::travelledDistance);
}

void PlayerController::OnStart() {
    SceneObject* o = GetScene().Find("Game Manager");
    gm = o ? o->GetComponent<GameRun>() : nullptr;
}

void PlayerController::OnFrame() {
    if (gm && gm->IsPlaying()) BallMovement();
}

void PlayerController::BallMovement() {
    Transform* mesh = GetTransform().Child(1);
    if (mesh) mesh->RotateWorld({ballRollSpeed * 100 * Time::DeltaTime(), ballHorizontalRoll / -100, 0});

    const float m = ballHorizontalRollMult;
    if (ballHorizontalRoll > 0) {
        const float v = ballHorizontalRoll - m * Time::DeltaTime();
        // Stops at zero instead of crossing it: at 200 a second a 1/60 s frame takes off about
        // 3.3, so a roll of 2 becomes 0.
        ballHorizontalRoll = v > 0 ? v : 0;
    } else if (ballHorizontalRoll < 0) {
        const float v = ballHorizontalRoll + m * Time::DeltaTime();
        ballHorizontalRoll = v < 0 ? v : 0;
    }

    if (ballRollSpeed != ballRollSpeedValue) {
        const float s = ballRollSpeed + Time::DeltaTime() * ballRollMult;
        // The smaller value wins, so the speed lands exactly on the cruising one: from 1, at 4 a
        // second, it reaches 5 after one second.
        ballRollSpeed = ballRollSpeedValue > s ? s : ballRollSpeedValue;
    }

    // The star thresholds were tuned at 60 frames a second: a 1/60 s frame
    // adds exactly what it always did, and other frame times add in
    // proportion, so the distance follows game time as the motion does.
    constexpr float kTunedFrame = 1.0f / 60.0f;
    // The absolute value makes a backward roll add distance too; at speed 5 a 1/60 s frame adds
    // 0.05.
    travelledDistance = travelledDistance + std::fabs(ballRollSpeed) / 100 * (Time::DeltaTime() / kTunedFrame);
}
