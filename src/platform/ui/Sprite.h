#pragma once
// A picture the widgets draw: an asset loaded by path ("textures/ui/back.png").
// The render module owns the texture; the app registers the loader that makes
// sprites. Sprite pixels count as canvas units, so a 100 px nine-slice border
// is 100 units on the 1080 x 1920 reference canvas.
#include <glm/vec4.hpp>
#include <memory>
#include <string>

class Texture;

class Sprite {
public:
    std::string name;  // file stem
    int width = 0;
    int height = 0;
    // Nine-slice border in pixels: left, bottom, right, top.
    glm::vec4 border{0.0f};
    // Part of the texture it covers (u0, v0, u1, v1), for sprites on a shared page.
    glm::vec4 uv{0.0f, 0.0f, 1.0f, 1.0f};
    std::shared_ptr<Texture> texture;

    // Width over height; 1 for a sprite without a size.
    float Aspect() const { return width > 0 && height > 0 ? static_cast<float>(width) / height : 1.0f; }
    bool HasBorder() const { return border.x > 0 || border.y > 0 || border.z > 0 || border.w > 0; }
};
