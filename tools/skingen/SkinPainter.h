#pragma once

#include <glm/vec3.hpp>

#include "SkinCatalogue.h"

// The colour of a skin at a unit direction on the ball (+Y up, front +Z, +X to the right seen from
// the front). Faces and badges sit on the front, where the shop preview looks.
class SkinPainter {
public:
    static glm::vec3 Paint(SkinCatalogue::Pattern pattern, const glm::vec3& p);
};
