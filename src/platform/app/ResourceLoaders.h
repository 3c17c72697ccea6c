#pragma once
// Loaders for the asset types that content refers to by path, and the typed
// lookups the game uses (platform/app/Lookups.h).
#include <memory>
#include <string>
#include <vector>

#include "platform/app/Lookups.h"

class Sprite;

namespace ResourceLoaders {
// headless: textures keep only their size, so start-up decodes no pixels.
// Also loads the English string table.
void Register(const std::string& contentDir, bool headless);
// The string table of `language` (letters only, as Strings::Pick gives),
// English where it has no text or no file. Returns the language in use.
std::string LoadStrings(const std::string& contentDir, const std::string& language);
}  // namespace ResourceLoaders
