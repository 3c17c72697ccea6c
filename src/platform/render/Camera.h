#pragma once
// The camera the scene is drawn from: vertical field of view, clip planes,
// the sky behind everything. One camera is the main one.
#include <glm/glm.hpp>

#include "platform/core/TypeInfo.h"

class Camera final : public Component {
public:
    static void Describe(TypeInfo<Camera>& t);
    // The first enabled camera marked main, else the first enabled camera.
    static Camera* Main();

    float FieldOfView() const { return fieldOfView_; }
    void FieldOfView(float degrees) { fieldOfView_ = degrees; }
    // Width over height of the screen it draws to.
    float Aspect() const;
    glm::mat4 View() const;
    glm::mat4 Projection() const;
    const glm::vec4& SkyTop() const { return skyTop_; }
    const glm::vec4& SkyBottom() const { return skyBottom_; }
    void Sky(const glm::vec4& top, const glm::vec4& bottom) {
        skyTop_ = top;
        skyBottom_ = bottom;
    }

private:
    float fieldOfView_ = 60;
    float near_ = 0.1f;
    float far_ = 300;
    glm::vec4 skyTop_{0.35f, 0.62f, 0.95f, 1};
    glm::vec4 skyBottom_{0.78f, 0.90f, 1.0f, 1};
    bool main_ = true;
};
