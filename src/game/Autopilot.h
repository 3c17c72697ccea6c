#pragma once
// The built-in pilot of --autoplay. It plays as a player would: it looks at
// the screen (the scene) and acts only through touches — taps on buttons in
// the menus and the result panels, and during a run the sideways drags that
// the Pilot plans on copies of the world (game/Pilot.h).
//
// In a window the planning runs beside the game (game/PilotJob.h): the run
// is held at the frame the plan starts from, with the window still drawing
// and answering, until the plan is in. Headless, nobody watches, and every
// frame counts against --frames: the pilot waits for its plan in the frame.
#include <string>

#include "game/PilotJob.h"

class Scene;
class FrameLoop;

class Autopilot {
public:
    // Called once before every frame.
    static void Drive(Scene& scene, const FrameLoop& loop);
    // On in a window: plan without stopping the frames. A search still at
    // work after `searchSeconds` of real time is stopped and the run plays
    // on unsteered.
    static void PlanBeside(bool on, double searchSeconds = PilotJob::kSearchSeconds);

private:
    static bool Tap(Scene& scene, const std::string& button);
    static void Steer(Scene& scene, const FrameLoop& loop);
    static void StartPlanning(Scene& scene, const FrameLoop& loop);
    // The plan is in (or planning failed): true; still planning: false.
    static bool TakePlan(Scene& scene, const FrameLoop& loop);
    // Whether a check on a copy found the rest of the plan no longer winning.
    static bool PlanFails(Scene& scene, const FrameLoop& loop);
    static void EndRun();
};
