#pragma once
// Draws a frame of the scene: sky, meshes, particles, shadows, world-space
// labels, then the canvases and the advertising overlay on top.
#include <memory>

class Renderer;
class Scene;
class Font;

class SceneRenderer {
public:
    explicit SceneRenderer(Renderer& r);
    ~SceneRenderer();
    void Draw(Scene& scene, int width, int height);
    int DrawCalls() const;

private:
    Renderer& r_;
    std::shared_ptr<Font> font_;
    bool fontTried_ = false;
};
