#pragma once
// The built-in pilot of --autoplay. It plays as a player would: it looks at
// the screen (the scene) and acts only through touches — taps on buttons in
// the menus and the result panels, sideways drags during a run to steer
// towards coins and the hole and around obstacles, traps and water.
#include <glm/vec2.hpp>
#include <string>

class Scene;

class Autopilot {
public:
    // Called once before every frame.
    static void Drive();
    // How far to drag this frame (pixels, + is right) for the scene as it is.
    static float SteerFor(Scene& scene);

private:
    static bool Tap(Scene& scene, const std::string& button);
};
