#pragma once
// The sky of a world: when its planet becomes the one in play, the main
// camera's sky takes the planet's colours, so menus and runs show the world's
// own sky behind it.
#include <glm/vec4.hpp>

#include "platform/core/TypeInfo.h"

class PlanetSky final : public Component {
public:
    static void Describe(TypeInfo<PlanetSky>& t);

private:
    void OnEnable() override;
    glm::vec4 skyTop{0.35f, 0.62f, 0.95f, 1};
    glm::vec4 skyBottom{0.78f, 0.90f, 1.0f, 1};
};
