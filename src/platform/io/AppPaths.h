#pragma once
// Where the application keeps its things, as resolved once at start-up by Paths::Resolve.
#include <string>

struct AppPaths {
    std::string dataRoot;            // DIR: --data-dir, else the XDG data home's "globetrot"
    std::string persistentDataPath;  // DIR/files: preferences and everything the game keeps
    std::string dataPath;            // DIR/app/Data: the application's own data folder (iOS notion)
    std::string contentDir;          // --content, else "content" next to the executable
};
