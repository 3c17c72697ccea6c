#pragma once
// Loaders for the asset types that content refers to by path, and the typed
// resource lookups the game uses (all sprites of a folder).
#include <memory>
#include <string>
#include <vector>

class Sprite;

namespace ResourceLoaders {
// headless: textures keep only their size, so start-up decodes no pixels.
void Register(const std::string& contentDir, bool headless);
}  // namespace ResourceLoaders

// Every sprite of a resources folder, in name order ("Sprites").
std::vector<std::shared_ptr<Sprite>> LoadSpriteFolder(const std::string& path);
