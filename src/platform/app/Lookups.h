#pragma once
// What game code may look up through the app: a button by its text (the
// pilot presses menus the way a finger would) and every sprite of a folder;
// and the one thing it tells the app: when its memory should stop growing.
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
// Marks the moment the game's memory should have stopped growing (once every
// planet was built, say); --stats prints the peak then. The first mark counts.
void MarkMemory(const std::string& when);
}  // namespace EngineSystems

// Every sprite of a resources folder, in name order ("Sprites").
std::vector<std::shared_ptr<Sprite>> LoadSpriteFolder(const std::string& path);
