#pragma once
// Draws a frame of the scene: sky, meshes, particles, shadows, world-space
// labels, then the canvases and the advertising overlay on top.
#include <glm/vec3.hpp>
#include <memory>
#include <vector>

class Renderer;
class Scene;
class Font;
class TextLabel;

class SceneRenderer {
public:
    explicit SceneRenderer(Renderer& r);
    ~SceneRenderer();
    void Draw(Scene& scene, int width, int height);
    int DrawCalls() const;

private:
    // A world-space label waiting to be drawn, and the screen box of one drawn.
    struct WorldLabel {
        const TextLabel* label;
        glm::vec3 at;
        float depth;
    };
    struct LabelBox {
        float x, y, halfW, halfH;  // on a screen one unit in front of the eye
    };

    Renderer& r_;
    std::shared_ptr<Font> font_;
    bool fontTried_ = false;
    // Kept between frames, so a warm frame allocates nothing for them.
    std::vector<WorldLabel> labels_;
    std::vector<LabelBox> drawnLabels_;
};
