#pragma once
// The engine modules as the frame loop sees them: type registration, asset
// loaders, and the per-frame work of physics and the user interface.
#include <glm/vec2.hpp>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "platform/app/Lookups.h"

class Scene;

namespace EngineSystems {
void RegisterTypes();
// The screen size in pixels (the canvas scales to it).
void SetScreen(Scene& scene, int width, int height);
// Fingers reach the widgets as well as the game's touch list.
void DispatchPointer(Scene& scene);
// Arrow keys, the d-pad, Enter and a controller's A walk and press the buttons.
void DispatchNavigation(Scene& scene);
// While an advertisement covers the screen, fingers go to it alone.
void DispatchOverlayPointer();
// One fixed step: colliders follow their transforms, Bullet steps, bodies
// write back, contact callbacks run.
void StepPhysics(Scene& scene);
// Active screens, labels and buttons for the state dump.
void FillUiDump(Scene& scene, nlohmann::json& dump);
// What a screen reader should be told about the screen on top: `text` reads
// its texts (the first is its title) and then its buttons; `key` changes only
// when the screen or its buttons do, so a counting label does not repeat it.
struct ScreenSummary {
    std::string key;
    std::string text;
};
ScreenSummary SummarizeScreen(Scene& scene);
// FindButton: platform/app/Lookups.h.
}  // namespace EngineSystems
