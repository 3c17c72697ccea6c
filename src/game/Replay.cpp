/*
 * Turns a run into text and back, identifies the level content it was played on, ranks two runs,
 * and finds the ball's place between recorded samples. Write and Parse are mirror images: both go
 * through the same fixed order of header lines, then the frames, then an optional path, so a
 * change to one needs the same change in the other. Small helpers handle one number, touch phase
 * or frame line each. Parse fills a local Replay and hands it out only when every check has
 * passed, so a caller never sees a half-read run.
 */
#include "game/Replay.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "common/Worlds.h"
#include "platform/io/File.h"
#include "platform/io/Resources.h"

namespace {
// The first word of the file; Parse compares it before it looks at anything else.
constexpr const char* kMagic = "globetrot-replay";
// Far more than any run lasts (the runs the pilot plays end within 60 s);
// a longer file is refused rather than read without bound.
constexpr size_t kMaxFrames = 60 * 60 * 30;

std::string F(float v) {
    // Nine significant digits give back the very same float.
    char b[32];
    std::snprintf(b, sizeof b, "%.9g", static_cast<double>(v));
    return b;
}

// These letters are part of the file format, and PhaseOf must map each one back to the same phase.
// The return after the switch covers a value outside the enum.
char PhaseLetter(TouchPhase p) {
    switch (p) {
        case TouchPhase::Began: return 'b';
        case TouchPhase::Moved: return 'm';
        case TouchPhase::Stationary: return 's';
        case TouchPhase::Ended: return 'e';
        case TouchPhase::Canceled: return 'c';
    }
    return 's';
}

bool PhaseOf(const std::string& s, TouchPhase& p) {
    if (s == "b") p = TouchPhase::Began;
    else if (s == "m") p = TouchPhase::Moved;
    else if (s == "s") p = TouchPhase::Stationary;
    else if (s == "e") p = TouchPhase::Ended;
    else if (s == "c") p = TouchPhase::Canceled;
    else return false;
    return true;
}

// One frame as words: the frame time first, then tagged groups in any number, "t" for a touch, "d"
// and "h" for keys, "s" for the stick. ParseFrame splits on whitespace, so a key name with a space
// in it would not read back.
std::string FrameLine(const ReplayFrame& f) {
    std::string s = F(f.dt);
    for (const Touch& t : f.input.touches)
        s += " t " + std::to_string(t.fingerId) + " " + PhaseLetter(t.phase) + " " + F(t.position.x) + " " +
             F(t.position.y) + " " + F(t.deltaPosition.x) + " " + F(t.deltaPosition.y);
    for (Key k : f.input.down) s += " d " + Input::KeyName(k);
    for (Key k : f.input.held) s += " h " + Input::KeyName(k);
    // A stick at 0 is left out, so the tag's absence leaves the field as a new InputFrame has it.
    if (f.input.stick != 0) s += " s " + F(f.input.stick);
    return s;
}

bool Float(std::istream& in, float& v) {
    std::string w;
    if (!(in >> w)) return false;
    char* end = nullptr;
    v = std::strtof(w.c_str(), &end);
    return end && *end == 0 && end != w.c_str();
}

// Appends to the frame's lists, so it must be given a fresh frame; after a false return the frame
// may be partly filled and has to be dropped.
bool ParseFrame(const std::string& line, ReplayFrame& f) {
    std::istringstream in(line);
    // strtof also accepts "nan". The range is tested as a negated "inside" because every
    // comparison with NaN is false, so NaN is refused too; "dt < 0 || dt > 1" would let it
    // through.
    if (!Float(in, f.dt) || !(f.dt >= 0 && f.dt <= 1)) return false;
    std::string tag;
    while (in >> tag) {
        if (tag == "t") {
            Touch t;
            std::string phase;
            if (!(in >> t.fingerId >> phase) || !PhaseOf(phase, t.phase)) return false;
            if (!Float(in, t.position.x) || !Float(in, t.position.y) || !Float(in, t.deltaPosition.x) ||
                !Float(in, t.deltaPosition.y))
                return false;
            f.input.touches.push_back(t);
        } else if (tag == "d" || tag == "h") {
            std::string name;
            if (!(in >> name)) return false;
            const Key k = Input::KeyFromName(name);
            if (k == Key::None) return false;
            (tag == "d" ? f.input.down : f.input.held).push_back(k);
        } else if (tag == "s") {
            if (!Float(in, f.input.stick) || !(f.input.stick >= -1 && f.input.stick <= 1)) return false;
        } else {
            return false;
        }
    }
    return true;
}

// 64-bit FNV-1a. It takes the running hash and returns the new one, so several pieces can be
// chained into one fingerprint.
uint64_t Fnv(uint64_t h, std::string_view bytes) {
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 0x100000001B3ull;
    }
    return h;
}
}  // namespace

std::string Replay::Write() const {
    std::string s;
    char b[64];
    s += std::string(kMagic) + " " + std::to_string(kVersion) + "\n";
    s += "world " + world + "\n";
    // Levels count from 0 in memory and from 1 in the file; Parse takes the 1 off again.
    s += "level " + std::to_string(level + 1) + "\n";
    std::snprintf(b, sizeof b, "%016" PRIx64, content);
    s += std::string("content ") + b + "\n";
    s += "seed " + std::to_string(seed) + "\n";
    s += (startInFrame ? "start frame " + F(startDt) : std::string("start between")) + " " + F(phase) + "\n";
    s += std::string("end ") + (won ? "won" : "lost") + " " + std::to_string(endFrame) + " " + std::to_string(stars) +
         " " + F(distance) + " " + std::to_string(coins) + "\n";
    s += "frames " + std::to_string(frames.size()) + "\n";
    // A run of identical frames (the same time, nobody touching) is one line.
    for (size_t i = 0; i < frames.size();) {
        // Counts how many frames from i on equal frame i. Three equal frames of 1/60 s with no
        // input become "*3 0.0166666675", and i then moves on by 3.
        size_t n = 1;
        while (i + n < frames.size() && frames[i + n] == frames[i]) ++n;
        if (n > 1) s += "*" + std::to_string(n) + " ";
        s += FrameLine(frames[i]) + "\n";
        i += n;
    }
    if (!path.empty()) {
        s += "path " + std::to_string(kPathStep) + " " + std::to_string(path.size()) + "\n";
        for (const glm::vec3& p : path) s += F(p.x) + " " + F(p.y) + " " + F(p.z) + "\n";
    }
    return s;
}

std::optional<Replay> Replay::Parse(const std::string& text, std::string* error) {
    auto fail = [&](const std::string& why) -> std::optional<Replay> {
        if (error) *error = why;
        return std::nullopt;
    };
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    // Reads the next line, checks that its first word is the key, and leaves the stream just
    // behind it for the caller. clear() is needed because the previous line was usually read to
    // its end, and str() alone does not reset those flags.
    auto next = [&](const char* key, std::istringstream& fields) {
        if (!std::getline(in, line)) return false;
        ++lineNo;
        fields.clear();
        fields.str(line);
        std::string k;
        return fields >> k && k == key;
    };
    std::istringstream f;
    Replay r;
    {
        if (!std::getline(in, line)) return fail("empty file");
        ++lineNo;
        std::istringstream head(line);
        std::string magic;
        int version = 0;
        if (!(head >> magic >> version) || magic != kMagic) return fail("not a replay (no \"globetrot-replay\" line)");
        if (version != kVersion)
            return fail("replay version " + std::to_string(version) + ", this game reads version " +
                        std::to_string(kVersion));
    }
    auto bad = [&](const char* what) { return fail("line " + std::to_string(lineNo) + ": bad or missing " + what); };
    // The name is the rest of the line, not one word, so a world's name may contain spaces.
    if (!next("world", f) || !(f >> std::ws) || !std::getline(f, r.world) || r.world.empty()) return bad("world");
    if (!next("level", f) || !(f >> r.level) || r.level < 1 || r.level > Worlds::kLevels) return bad("level");
    r.level -= 1;
    std::string hex;
    // Write pads the fingerprint to 16 hex digits, so any other length means a damaged line.
    if (!next("content", f) || !(f >> hex) || hex.size() != 16) return bad("content");
    char* end = nullptr;
    r.content = std::strtoull(hex.c_str(), &end, 16);
    if (*end) return bad("content");
    // Read into a wider signed type so that a negative or too large seed is refused instead of
    // wrapping into a valid-looking 32-bit one.
    long long seed = -1;
    if (!next("seed", f) || !(f >> seed) || seed < 0 || seed > 0xFFFFFFFFll) return bad("seed");
    r.seed = static_cast<uint32_t>(seed);
    std::string start;
    if (!next("start", f) || !(f >> start)) return bad("start");
    if (start == "frame") {
        r.startInFrame = true;
        if (!Float(f, r.startDt) || !(r.startDt >= 0 && r.startDt <= 1)) return bad("start");
    } else if (start != "between") {
        return bad("start");
    }
    if (!Float(f, r.phase) || !(r.phase >= 0 && r.phase <= 1)) return bad("start");
    std::string how;
    if (!next("end", f) || !(f >> how >> r.endFrame >> r.stars) || (how != "won" && how != "lost") ||
        !Float(f, r.distance) || !(f >> r.coins) || r.stars < 0 || r.stars > 3 || r.endFrame < 0)
        return bad("end");
    r.won = how == "won";
    size_t count = 0;
    // The count is checked before reserve, so a bad header cannot ask for a huge allocation.
    if (!next("frames", f) || !(f >> count) || count > kMaxFrames) return bad("frames");
    r.frames.reserve(count);
    while (r.frames.size() < count) {
        if (!std::getline(in, line)) return fail("the file ends after " + std::to_string(r.frames.size()) + " of " +
                                                 std::to_string(count) + " frames");
        ++lineNo;
        size_t repeat = 1;
        std::string body = line;
        if (!body.empty() && body[0] == '*') {
            const size_t sp = body.find(' ');
            // The repeat must be at least 1 and fit in the frames still due: with 10 announced and
            // 7 read, "*3" is accepted and "*4" refused.
            const long n = std::strtol(body.c_str() + 1, nullptr, 10);
            if (sp == std::string::npos || n < 1 || static_cast<size_t>(n) > count - r.frames.size())
                return bad("frame");
            repeat = static_cast<size_t>(n);
            body = body.substr(sp + 1);
        }
        ReplayFrame fr;
        if (!ParseFrame(body, fr)) return bad("frame");
        r.frames.insert(r.frames.end(), repeat, fr);
    }
    // endFrame counts from 1, so a run that ends in its last frame has endFrame equal to the frame
    // count.
    if (r.endFrame > static_cast<int>(r.frames.size())) return fail("the run ends after its last frame");
    while (std::getline(in, line)) {
        ++lineNo;
        if (line.empty()) continue;
        if (line.rfind("path ", 0) != 0) return fail("line " + std::to_string(lineNo) + ": more frames than the file says");
        f.clear();
        f.str(line.substr(5));
        int step = 0;
        size_t n = 0;
        // A sample is taken every kPathStep frames starting with the first, so 10 frames give 3
        // places (frames 0, 4 and 8); the limit of 10 / 4 + 2 = 4 leaves one to spare.
        if (!(f >> step >> n) || step != kPathStep || n > count / kPathStep + 2) return bad("path");
        r.path.reserve(n);
        for (size_t i = 0; i < n; ++i) {
            glm::vec3 p;
            if (!std::getline(in, line)) return fail("the path ends after " + std::to_string(i) + " of " + std::to_string(n) + " places");
            ++lineNo;
            std::istringstream pl(line);
            if (!Float(pl, p.x) || !Float(pl, p.y) || !Float(pl, p.z)) return bad("place on the path");
            r.path.push_back(p);
        }
        while (std::getline(in, line))
            if (!line.empty()) return fail("line " + std::to_string(lineNo + 1) + ": more than the file says");
    }
    return r;
}

uint64_t Replay::Fingerprint(const std::string& world, int level) {
    const World* w = Worlds::Find(world);
    if (!w || level < 0 || static_cast<size_t>(level) >= w->levels.size()) return 0;
    uint64_t h = 0xCBF29CE484222325ull;
    // The newlines keep neighbouring fields from running together. Any change to this text changes
    // every fingerprint, and RunRecorder::Play then refuses the replays recorded before it.
    h = Fnv(h, w->name + "\n" + std::to_string(level) + "\n" + (w->meteors ? "meteors" : "calm") + "\n" +
                   std::to_string(w->coinWorth) + "\n");
    // The level's template is read from the content folder (the parent of the resources folder).
    std::string content = Resources::Root();
    // Cuts the last part off the resources path: "a/b" gives "a", and a path without a slash gives
    // the current folder.
    const size_t slash = content.find_last_of('/');
    content = slash == std::string::npos ? std::string(".") : content.substr(0, slash);
    const auto text = File::ReadText(content + "/" + w->levels[static_cast<size_t>(level)] + ".json");
    if (!text) return 0;
    return Fnv(h, *text);
}

// A win beats a loss before stars are looked at. Equal runs give false both ways, so a kept best
// run is not replaced by one that only ties with it.
bool Replay::Better(const Replay& a, const Replay& b) {
    if (a.won != b.won) return a.won;
    if (a.stars != b.stars) return a.stars > b.stars;
    return a.distance < b.distance;
}

std::optional<glm::vec3> Replay::PathAt(float frame) const {
    if (path.empty()) return std::nullopt;
    // Frame 6 with a step of 4 gives 1.5, halfway between path[1] and path[2]. Negative frames
    // count as 0, which also keeps the conversion to an unsigned index valid.
    const float at = std::max(frame, 0.0f) / static_cast<float>(kPathStep);
    const auto i = static_cast<size_t>(at);
    // From the last sample on there is no next one to blend towards, so the ball stays at the last
    // place.
    if (i + 1 >= path.size()) return path.back();
    const float t = at - static_cast<float>(i);
    return path[i] + (path[i + 1] - path[i]) * t;
}
