#pragma once
// What game code may ask of the widgets' side of the frame: the focused
// object (pad and keys), and the buttons a finger could press right now.
#include <vector>

#include "platform/core/Ref.h"

class Button;
class Scene;
class SceneObject;

namespace UiFocus {
Ref<SceneObject> Get(Scene& scene);
void Set(Scene& scene, SceneObject* object);
std::vector<Button*> ReachableButtons(Scene& scene);
}  // namespace UiFocus
