/*
 * Picks the camera to draw from and builds its left-handed view and projection matrices. Both are
 * worked out afresh on each call, from the transform, the camera's fields and the screen size, so
 * no cached matrix can go stale.
 */
#include "platform/render/Camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Scene.h"
#include "platform/screen/Screen.h"

void Camera::Describe(TypeInfo<Camera>& t) {
    t.Order(-100);
    t.Field("fieldOfView", &Camera::fieldOfView_);
    t.Field("near", &Camera::near_);
    t.Field("far", &Camera::far_);
    t.Field("skyTop", &Camera::skyTop_);
    t.Field("skyBottom", &Camera::skyBottom_);
    t.Field("main", &Camera::main_);
}

Camera* Camera::Main() {
    Scene* s = Scene::Current();
    if (!s) return nullptr;
    // Keeps the first active camera as a fallback while the scan goes on looking for a marked one.
    Camera* any = nullptr;
    for (const auto& o : s->Objects()) {
        if (!o->ActiveInHierarchy()) continue;
        if (Camera* c = o->GetComponent<Camera>()) {
            if (c->main_) return c;
            if (!any) any = c;
        }
    }
    return any;
}

float Camera::Aspect() const {
    // A height of zero gives 1, which avoids a division by zero.
    return Screen::Height() > 0 ? static_cast<float>(Screen::Width()) / static_cast<float>(Screen::Height()) : 1.0f;
}

glm::mat4 Camera::View() const {
    const Transform& t = GetTransform();
    const glm::vec3 p = t.Position();
    return glm::lookAtLH(p, p + t.Forward(), t.Up());
}

glm::mat4 Camera::Projection() const {
    return glm::perspectiveLH_NO(glm::radians(fieldOfView_), Aspect(), near_, far_);
}
