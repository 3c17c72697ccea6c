#pragma once
// The built-in pilot of --autoplay. It plays as a player would: it looks at
// the screen (the scene) and acts only through touches — taps on buttons in
// the menus and the result panels, and during a run the sideways drags that
// the Pilot plans on copies of the world (game/Pilot.h).
#include <string>

class Scene;
class FrameLoop;

class Autopilot {
public:
    // Called once before every frame.
    static void Drive(Scene& scene, const FrameLoop& loop);

private:
    static bool Tap(Scene& scene, const std::string& button);
    static void Steer(Scene& scene, const FrameLoop& loop);
};
