#pragma once
// Resolving the application's folders from the command line and the environment.
#include <optional>
#include <string>

#include "platform/io/AppPaths.h"

class Paths {
public:
    // dataDir: --data-dir if given, else $XDG_DATA_HOME/globetrot (only when that
    // variable is an absolute path, as the XDG rules say), else
    // $HOME/.local/share/globetrot. contentDir: --content if given, else
    // "content" beside the executable. Creates nothing: see EnsurePersistentDataPath.
    static AppPaths Resolve(std::optional<std::string> dataDir, std::optional<std::string> contentDir);

    // Creates paths.persistentDataPath (and its parents) if missing. False if it
    // could not be made; logs an error then.
    static bool EnsurePersistentDataPath(const AppPaths& paths);

    // a + '/' + b, without doubling a trailing '/' of a; an empty a gives b.
    static std::string JoinPath(const std::string& a, const std::string& b);

    // The folder holding the running executable (via /proc/self/exe), or the
    // current folder when that cannot be read.
    static std::string ExecutableDir();
};
