#pragma once
// Command-line flags of the executable.
#include <optional>
#include <string>

struct Options {
    bool headless = false;
    std::optional<std::string> dataDir;
    std::optional<std::string> contentDir;
    uint32_t seed = 1;
    bool seedGiven = false;
    std::string device;
    long frames = -1;  // stop after this many frames; -1 runs until quit
    std::string script;
    bool autoplay = false;
    std::string screenshot;
    std::string dump;
    std::string ads;  // finished | skipped | failed, or empty for the simulated overlay
    std::string level;  // "World:N" starts a run of that world's level N
    std::string replay;  // a recorded run to play back
    bool stats = false;
    int msaa = -1;  // samples per pixel: 0, 2 or 4; -1 automatic (none on a software renderer)
    bool msaaGiven = false;  // --msaa was given: kept for the launches that do not give it
    bool eagerScene = false;  // build every inactive template copy at start, for comparisons
    bool help = false;
    bool version = false;
    bool fullscreen = false;
    bool reduceMotion = false;  // as if the platform asked for less motion
    std::string lang;      // a language of the string table; empty: the system's
    std::string exportTo;    // --export FILE: write the progress file there, then exit
    std::string importFrom;  // --import FILE: take the progress from that file, then exit
    std::string iconPath;  // the window's icon, set by the app from the content

    int width = 540, height = 960;
    float frameTime = 1.0f / 60.0f;  // seconds per headless frame

    // Returns an error message, or empty on success.
    static std::string Parse(int argc, char** argv, Options& out);
    static const char* Usage();
};
