#pragma once
// What game code may look up through the app: a button by its text (the
// pilot presses menus the way a finger would) and every sprite of a folder.
#include <glm/vec2.hpp>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class Scene;
class Sprite;

namespace EngineSystems {
// The centre of the topmost active, interactable button with that object
// name or label text (exact, then ignoring case), in screen pixels.
std::optional<glm::vec2> FindButton(Scene& scene, const std::string& text);
}  // namespace EngineSystems

// Every sprite of a resources folder, in name order ("Sprites").
std::vector<std::shared_ptr<Sprite>> LoadSpriteFolder(const std::string& path);
