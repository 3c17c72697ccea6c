/*
 * Picks the data and content folders: an explicit argument wins, and otherwise the environment or
 * the place of the executable decides. Resolve only looks and fills an AppPaths, which can then go
 * to EnsurePersistentDataPath to make the folder that later writes need. No state is kept, so each
 * call reads the environment and the executable's link again.
 */
#include "platform/io/Paths.h"

#include <climits>
#include <cstdlib>
#include <pwd.h>
#include <unistd.h>
#include <vector>

#include "platform/core/Log.h"
#include "platform/io/File.h"

namespace {

std::optional<std::string> Env(const char* name) {
    const char* v = std::getenv(name);
    // A variable set to nothing counts as unset, which also lets Resolve call front() on the
    // value.
    if (!v || !*v) return std::nullopt;
    return std::string(v);
}

std::string CurrentDir() {
    std::vector<char> buf(PATH_MAX);
    if (::getcwd(buf.data(), buf.size())) return std::string(buf.data());
    return ".";
}

// $HOME, else the password database, else the current folder: there is always
// somewhere to put the data, even in a stripped-down environment.
std::string HomeDir() {
    if (auto home = Env("HOME")) return *home;
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir && *pw->pw_dir) return pw->pw_dir;
    return CurrentDir();
}

}  // namespace

std::string Paths::JoinPath(const std::string& a, const std::string& b) {
    if (a.empty()) return b;
    if (a.back() == '/') return a + b;
    return a + "/" + b;
}

std::string Paths::ExecutableDir() {
    std::vector<char> buf(PATH_MAX + 1);
    // readlink adds no terminating NUL, so the string is cut by the returned length.
    const ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size() - 1);
    if (n > 0) {
        std::string exe(buf.data(), static_cast<std::size_t>(n));
        const auto slash = exe.find_last_of('/');
        // "/usr/bin/game" gives "/usr/bin". For "/game" substr would give "", and JoinPath would
        // then build a path relative to the current folder, hence the "/".
        if (slash != std::string::npos) return slash == 0 ? "/" : exe.substr(0, slash);
    }
    return CurrentDir();
}

AppPaths Paths::Resolve(std::optional<std::string> dataDir, std::optional<std::string> contentDir) {
    AppPaths p;
    if (dataDir && !dataDir->empty()) {
        p.dataRoot = *dataDir;
    } else if (auto xdg = Env("XDG_DATA_HOME"); xdg && xdg->front() == '/') {
        p.dataRoot = JoinPath(*xdg, "globetrot");
    } else {
        p.dataRoot = JoinPath(JoinPath(HomeDir(), ".local/share"), "globetrot");
    }
    p.persistentDataPath = JoinPath(p.dataRoot, "files");
    p.dataPath = JoinPath(p.dataRoot, "app/Data");
    if (contentDir && !contentDir->empty()) {
        p.contentDir = *contentDir;
    } else {
        // A build keeps content/ beside the executable; an installed game
        // keeps it under PREFIX/share/globetrot, beside PREFIX/bin.
        p.contentDir = JoinPath(ExecutableDir(), "content");
        const std::string installed = JoinPath(ExecutableDir(), "../share/globetrot");
        // The installed folder is taken only if it has the main scene and the first one lacks it;
        // with neither, the path beside the executable stays.
        if (!File::Exists(JoinPath(p.contentDir, "scenes/main.scene.json")) &&
            File::Exists(JoinPath(installed, "scenes/main.scene.json")))
            p.contentDir = installed;
    }
    return p;
}

bool Paths::EnsurePersistentDataPath(const AppPaths& paths) {
    if (File::MakeDirs(paths.persistentDataPath)) return true;
    Log::Error("cannot create the persistent data folder " + paths.persistentDataPath);
    return false;
}
