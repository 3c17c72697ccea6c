/*
 * Finds out whether the desktop's GTK settings ask for less motion. DesktopPrefersReducedMotion
 * picks the configuration directory from the environment and hands the first settings.ini it can
 * read to AnimationsOff. That parser walks the text line by line, remembering the current group
 * and the latest answer. Without a configuration directory or a readable file the answer is false.
 */
#include "platform/app/MotionPreference.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "platform/io/File.h"

namespace {
std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

std::string Lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}
}  // namespace

bool MotionPreference::AnimationsOff(std::string_view ini) {
    bool inSettings = false, off = false;
    size_t at = 0;
    // The bound is inclusive because substr accepts a start equal to the size; after the last
    // line, at becomes size + 1 and ends the loop.
    while (at <= ini.size()) {
        size_t end = ini.find('\n', at);
        if (end == std::string_view::npos) end = ini.size();
        const std::string_view line = Trim(ini.substr(at, end - at));
        at = end + 1;
        if (line.empty() || line[0] == '#' || line[0] == ';') continue;
        if (line.front() == '[') {
            inSettings = line == "[Settings]";
            continue;
        }
        const size_t eq = line.find('=');
        if (!inSettings || eq == std::string_view::npos || Trim(line.substr(0, eq)) != "gtk-enable-animations")
            continue;
        const std::string v = Lower(Trim(line.substr(eq + 1)));
        // The last setting wins, as in GTK; anything unreadable leaves animations on.
        if (v == "false" || v == "0") off = true;
        else if (v == "true" || v == "1") off = false;
    }
    return off;
}

bool MotionPreference::DesktopPrefersReducedMotion() {
    std::string config;
    // A relative XDG_CONFIG_HOME is passed over in favour of HOME, as the XDG base directory
    // standard asks.
    if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x == '/') config = x;
    else if (const char* h = std::getenv("HOME"); h && *h == '/') config = std::string(h) + "/.config";
    else return false;
    // The first file that can be read decides alone.
    for (const char* gtk : {"/gtk-4.0/settings.ini", "/gtk-3.0/settings.ini"})
        if (auto text = File::ReadText(config + gtk, nullptr, 64 * 1024)) return AnimationsOff(*text);
    return false;
}
