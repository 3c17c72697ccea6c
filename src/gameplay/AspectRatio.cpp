/*
 * Picks one of three fixed views from the main camera's aspect: 0.5625 gives 60, 0.46 gives 65,
 * 0.43 gives 70.
 */
#include "platform/core/Scene.h"
#include "gameplay/AspectRatio.h"

#include "platform/core/Log.h"
#include "platform/render/Camera.h"

float AspectRatio::FieldOfViewFor(float a) {
    if (a >= 0.56f) return 60;
    if (a >= 0.45f) return 65;
    return 70;
}

void AspectRatio::OnCreate() {
    Camera* cam = Camera::Main();
    if (!cam) {
        Log::Error("AspectRatio: no main camera");
        return;
    }
    cam->FieldOfView(FieldOfViewFor(cam->Aspect()));
}
