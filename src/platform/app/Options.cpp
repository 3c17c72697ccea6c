/*
 * Turns the command line into an Options value, or into one message that says what is wrong with
 * it. Parse walks the arguments once from left to right, sets plain switches directly and fetches
 * a second argument for the flags that take a value. Whole numbers are checked by ParseLong and
 * levels by ValidLevel, and the first problem ends the walk. Parse only fills fields, so acting on
 * help, version and the rest is left to its caller.
 */
#include "platform/app/Options.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

const char* Options::Usage() {
    return "usage: globetrot [flags]\n"
           "  --headless           no window, no GL, silent audio, fixed 1/60 s frames\n"
           "  --data-dir DIR       where progress is kept (default $XDG_DATA_HOME/globetrot)\n"
           "  --content DIR        the content directory (default: content/ next to the executable)\n"
           "  --seed N             seed of the random generator\n"
           "  --device NAME        simulated phone screen and safe area (see --device list)\n"
           "  --frames N           stop after N frames\n"
           "  --script FILE        run an automation script\n"
           "  --autoplay           a built-in pilot plays\n"
           "  --screenshot FILE    write a PNG of the last frame\n"
           "  --dump FILE          write the state as JSON when the program ends\n"
           "  --ads RESULT         advertisements end at once: finished, skipped or failed\n"
           "  --stats              print start-up time, frame times and peak memory at exit\n"
           "  --size WxH           window (or offscreen) size in pixels\n"
           "  --msaa 0|2|4|auto    antialiasing samples (auto: none on a software renderer, else 4;\n                       remembered for later launches)\n"
           "  --eager-scene        build every planet of the scene at start, not only the one in play\n"
           "  --level BIOME:N      start a run of level N (1-9) of a biome at once\n"
           "  --replay FILE        play a recorded run (headless: quit when it ends; exit 1 if it\n                       ends otherwise than recorded, 2 if it cannot be played)\n"
           "  --frame-time S       seconds per headless frame (default 1/60; at most 0.1)\n"
           "  --fullscreen         start in fullscreen (F11 switches)\n"
           "  --lang CODE          language of the texts: en, de, fr, es, pl or ru (default: the system's)\n"
           "  --reduce-motion      as if the system asked for less motion (the Settings' choice wins)\n"
           "  --export FILE        write every save and setting into FILE (to move them to another device)\n"
           "  --import FILE        take the saves and settings from a file --export wrote (checked whole first)\n"
           "  --version, -v        print the version\n"
           "  --help, -h           print this help\n";
}

namespace {
// The whole text is one decimal number that fits a long: no sign but '-',
// no spaces, nothing after it, no silent clamping of a huge value.
bool ParseLong(const char* s, long& out) {
    // strtol would skip leading spaces and take a '+', so the first character is checked here. A
    // lone '-' passes this line and fails below, where strtol finds no digits and leaves end at s.
    if (!s || !*s || !(std::isdigit(static_cast<unsigned char>(*s)) || *s == '-')) return false;
    char* end = nullptr;
    // strtol reports overflow through errno and does not clear it, so an old ERANGE would
    // otherwise reject a good number.
    errno = 0;
    long v = std::strtol(s, &end, 10);
    if (end == s || *end || errno == ERANGE) return false;
    out = v;
    return true;
}

// "Desert:3": a world name, a colon, a level number from 1 to 9.
bool ValidLevel(const std::string& v) {
    const size_t colon = v.find(':');
    // The name must not be empty, but whether such a world exists is not checked here. "Desert:3"
    // has its colon at 6, so the text from 7 on, "3", is the number.
    if (colon == 0 || colon == std::string::npos) return false;
    long n = 0;
    return ParseLong(v.c_str() + colon + 1, n) && n >= 1 && n <= 9;
}
}  // namespace

// On an error the flags before it have already been written to o, so o is complete only when the
// returned text is empty. A value flag given twice keeps its last value.
std::string Options::Parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&](const char* flag) -> const char* {
            // Null means the arguments have run out. Otherwise i moves forward, so the loop does
            // not read the value as a flag. The value is taken as it stands, even with a leading
            // '-', which lets "--seed -5" reach the range check.
            if (i + 1 >= argc) return nullptr;
            (void)flag;
            return argv[++i];
        };
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--autoplay") {
            o.autoplay = true;
        } else if (a == "--stats") {
            o.stats = true;
        } else if (a == "--eager-scene") {
            o.eagerScene = true;
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--version" || a == "-v") {
            o.version = true;
        } else if (a == "--fullscreen") {
            o.fullscreen = true;
        } else if (a == "--reduce-motion") {
            // A flag that takes a value needs its name in this list and a branch below; with the
            // list entry alone, its value would be read and dropped.
            o.reduceMotion = true;
        } else if (a == "--data-dir" || a == "--content" || a == "--device" || a == "--script" ||
                   a == "--screenshot" || a == "--dump" || a == "--ads" || a == "--seed" || a == "--frames" ||
                   a == "--size" || a == "--level" || a == "--frame-time" || a == "--lang" ||
                   a == "--msaa" || a == "--replay" || a == "--export" || a == "--import") {
            const char* v = value(a.c_str());
            if (!v) return a + " needs a value";
            if (a == "--data-dir") o.dataDir = v;
            else if (a == "--content") o.contentDir = v;
            else if (a == "--device") o.device = v;
            else if (a == "--script") o.script = v;
            else if (a == "--replay") o.replay = v;
            else if (a == "--level") {
                o.level = v;
                if (!ValidLevel(o.level)) return "--level takes BIOME:N with N from 1 to 9, not '" + o.level + "'";
            }
            else if (a == "--lang") o.lang = v;
            else if (a == "--export") o.exportTo = v;
            else if (a == "--import") o.importFrom = v;
            else if (a == "--screenshot") o.screenshot = v;
            else if (a == "--dump") o.dump = v;
            else if (a == "--ads") {
                o.ads = v;
                if (o.ads != "finished" && o.ads != "skipped" && o.ads != "failed")
                    return "--ads takes finished, skipped or failed, not '" + o.ads + "'";
            } else if (a == "--seed") {
                long n;
                // The seed is stored in 32 bits, so a larger number is refused rather than cut:
                // 4294967295 passes, 4294967296 does not.
                if (!ParseLong(v, n) || n < 0 || n > 0xFFFFFFFFL) return "--seed takes a number, not '" + std::string(v) + "'";
                o.seed = static_cast<uint32_t>(n);
                o.seedGiven = true;
            } else if (a == "--frames") {
                long n;
                if (!ParseLong(v, n) || n < 0) return "--frames takes a count, not '" + std::string(v) + "'";
                o.frames = n;
            } else if (a == "--frame-time") {
                char* end = nullptr;
                const float s = std::strtof(v, &end);
                // strtof also skips spaces and reads "nan" and "inf". The range test negates
                // "inside the range", so NaN, which fails both comparisons, is refused too.
                if (end == v || *end || std::isspace(static_cast<unsigned char>(*v)) || !(s > 0.0f && s <= 0.1f))
                    return "--frame-time takes seconds above 0 and at most 0.1, not '" + std::string(v) + "'";
                o.frameTime = s;
            } else if (a == "--msaa") {
                const std::string m = v;
                if (m == "auto") o.msaa = -1;
                else if (m == "0" || m == "2" || m == "4") o.msaa = m[0] - '0';
                else return "--msaa takes 0, 2, 4 or auto, not '" + m + "'";
                // "auto" stores -1, the same as the default, so msaa alone cannot show that the
                // flag was given.
                o.msaaGiven = true;
            } else if (a == "--size") {
                const std::string text = v;
                const size_t x = text.find('x');
                long w = 0, h = 0;
                // The first x splits the text: "1080x1920" gives 1080 and 1920, while
                // "100x200x300" leaves "200x300" as the height and fails. The limits also keep
                // both values well inside an int for the casts below.
                if (x == std::string::npos || !ParseLong(text.substr(0, x).c_str(), w) ||
                    !ParseLong(text.substr(x + 1).c_str(), h) || w < 64 || h < 64 || w > 8192 || h > 8192)
                    return "--size takes WxH from 64 to 8192, for example 1080x1920, not '" + text + "'";
                o.width = static_cast<int>(w);
                o.height = static_cast<int>(h);
            }
        } else {
            return "unknown flag '" + a + "'";
        }
    }
    return "";
}
