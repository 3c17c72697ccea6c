/*
 * Maps content names to files under one root folder, and reads or lists them. SetRoot must run
 * first: the root is one string shared by the whole process, and CheckRequest tests it before Find
 * or ListFolder touches the disk. LoadText goes through Find and then File::ReadText. Failures are
 * logged here and come back as nullopt or an empty list, so callers need not log them again.
 */
#include "platform/io/Resources.h"

#include <algorithm>
#include <cstring>
#include <dirent.h>
#include <utility>

#include "platform/core/Log.h"
#include "platform/io/File.h"
#include "platform/io/Paths.h"

namespace {

std::string& RootStore() {
    static std::string root;
    return root;
}

bool EndsWith(const std::string& s, const char* suffix) {
    const std::size_t n = std::strlen(suffix);
    return s.size() >= n && s.compare(s.size() - n, n, suffix) == 0;
}

// Shared guard for Find and ListFolder: says why a request cannot be served.
bool CheckRequest(const std::string& path, bool allowEmpty, const char* what) {
    if (RootStore().empty()) {
        Log::Error(std::string("resource ") + what + " '" + path + "': no content folder set");
        return false;
    }
    if ((path.empty() && !allowEmpty) || (!path.empty() && !Resources::IsSafePath(path))) {
        Log::Error(std::string("resource ") + what + " '" + path + "' refused: not a relative content name");
        return false;
    }
    return true;
}

}  // namespace

void Resources::SetRoot(const std::string& contentDir) {
    // An empty contentDir is kept empty because JoinPath would turn it into the relative folder
    // "resources", which CheckRequest would take for a set root.
    RootStore() = contentDir.empty() ? std::string() : Paths::JoinPath(contentDir, "resources");
}

const std::string& Resources::Root() { return RootStore(); }

bool Resources::IsSafePath(const std::string& path) {
    if (path.empty() || path.front() == '/') return false;
    if (path.find('\\') != std::string::npos || path.find('\0') != std::string::npos) return false;
    std::string::size_type start = 0;
    while (start <= path.size()) {
        auto end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        // Whole components are compared, so "a/../b" is refused while "a..b" passes. The last
        // component is checked too, with end at the size of the path.
        if (path.compare(start, end - start, "..") == 0) return false;
        start = end + 1;
    }
    return true;
}

std::optional<std::string> Resources::Find(const std::string& path, std::initializer_list<const char*> exts) {
    if (!CheckRequest(path, false, "path")) return std::nullopt;
    const std::string base = Paths::JoinPath(RootStore(), path);
    for (const char* ext : exts) {
        std::string candidate = base + (ext ? ext : "");
        if (File::IsFile(candidate)) return candidate;
    }
    std::string tried;
    for (const char* ext : exts) tried += std::string(tried.empty() ? "" : ", ") + "'" + (ext ? ext : "") + "'";
    Log::Error("resource not found: " + path + " (looked in " + RootStore() + " for extensions " + tried + ")");
    return std::nullopt;
}

std::optional<std::string> Resources::LoadText(const std::string& path) {
    // A name with its extension works as well: for "Skins.json" the first two tries look for
    // Skins.json.json and Skins.json.txt, then the bare name fits.
    auto file = Find(path, {".json", ".txt", ""});
    if (!file) return std::nullopt;
    std::string err;
    auto text = File::ReadText(*file, &err);
    if (!text) Log::Error("resource " + path + " cannot be read: " + err);
    return text;
}

std::vector<std::string> Resources::ListFolder(const std::string& path, std::initializer_list<const char*> exts) {
    std::vector<std::string> out;
    if (!CheckRequest(path, true, "folder")) return out;
    const std::string dir = path.empty() ? RootStore() : Paths::JoinPath(RootStore(), path);
    DIR* d = ::opendir(dir.c_str());
    if (!d) {
        Log::Error("resource folder not found: " + (path.empty() ? std::string("(resources)") : path) + " (" + dir +
                   ")");
        return out;
    }
    // (stem, name) pairs, so the sort is by stem first as promised.
    std::vector<std::pair<std::string, std::string>> found;
    while (const dirent* e = ::readdir(d)) {
        const std::string name = e->d_name;
        if (name.empty() || name.front() == '.') continue;
        for (const char* ext : exts) {
            const char* x = ext ? ext : "";
            // An ext of "" matches every name and leaves the whole name as the stem. A name that
            // is nothing but the ext has no stem, so the next ext gets its turn.
            if (!EndsWith(name, x) || name.size() == std::strlen(x)) continue;
            const std::string full = Paths::JoinPath(dir, name);
            if (File::IsFile(full)) found.emplace_back(name.substr(0, name.size() - std::strlen(x)), name);
            // Stopping at the first match keeps a file from being listed twice when two exts fit
            // it, such as ".json" and "".
            break;
        }
    }
    ::closedir(d);
    // readdir gives no set order. Stems put "a.png" before "a-b.png"; whole names would not, since
    // '-' sorts before '.'.
    std::sort(found.begin(), found.end());
    out.reserve(found.size());
    for (const auto& f : found) out.push_back(Paths::JoinPath(dir, f.second));
    return out;
}
