/*
 * Each physics step closes a fixed share of the gap to the offset point, then aims at the player
 * itself.
 */
#include "platform/core/Scene.h"
#include "gameplay/CameraFollow.h"

#include <algorithm>

void CameraFollow::Describe(TypeInfo<CameraFollow>& t) {
    t.Field("followOffset", &CameraFollow::followOffset);
    t.Field("smoothSpeed", &CameraFollow::smoothSpeed);
    t.Field("player", &CameraFollow::player);
}

void CameraFollow::OnPhysicsStep() {
    if (!player) return;
    Transform& p = player->GetTransform();
    const glm::vec3 target = p.Position() + p.TransformDirection(followOffset);
    // At 0.1 a gap of 10 shrinks to 9; the clamp rules out overshooting.
    const float t = std::clamp(smoothSpeed, 0.0f, 1.0f);
    Transform& cam = GetTransform();
    const glm::vec3 c = cam.Position();
    cam.SetPosition(c + (target - c) * t);
    cam.LookAt(p.Position(), p.Forward());
}
