/*
 * Turns script text into a checked list of commands, then plays that list a frame at a time.
 * Loading stops at the first bad line, so Step should only be called after a load that returned
 * true. Step resumes at pc_ and runs commands until one needs a frame to pass, the script ends or
 * a command fails. started_ tells the first call for a command from later ones, and the counters
 * and deadlines are set on that first call. The finger's position and whether it is down outlive a
 * command, because touch down, move and up are separate lines.
 */
#include "platform/app/Automation.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/core/Time.h"
#include "platform/io/File.h"
#include "platform/input/Input.h"

namespace {
// The cast keeps isspace defined for bytes above 127. A blank string leaves a == b and gives an
// empty result.
std::string Trim(const std::string& s) {
    size_t a = 0, b = s.size();
    while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
    while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
    return s.substr(a, b - a);
}

// Numbers are taken whole: the full word, finite, in range (no nan, no
// inf, no 1e400 rounded to infinity).
constexpr float kMaxCoordinate = 1e6f;
constexpr float kMaxSeconds = 86400.0f;
// Below 2^24, so a frame count passes through the float in ParseDuration and Command::a without
// rounding.
constexpr long kMaxFrames = 10000000;

// strtof skips leading blanks by itself, hence the test up front. "1.5x" fails because parsing
// stops at the x, and "1e400" because errno becomes ERANGE. out may be written even on failure, so
// use it only after true.
bool ToFloat(const std::string& s, float& out) {
    if (s.empty() || std::isspace(static_cast<unsigned char>(s[0]))) return false;
    char* end = nullptr;
    errno = 0;
    out = std::strtof(s.c_str(), &end);
    return end != s.c_str() && *end == '\0' && errno != ERANGE && std::isfinite(out) &&
           std::fabs(out) <= kMaxCoordinate;
}

// The first character must be a digit or a minus, which shuts out blanks and "+5". A lone "-"
// converts nothing and leaves end on the minus, so the test for the terminator refuses it too.
bool ToLong(const std::string& s, long& out) {
    if (s.empty() || !(std::isdigit(static_cast<unsigned char>(s[0])) || s[0] == '-')) return false;
    char* end = nullptr;
    errno = 0;
    out = std::strtol(s.c_str(), &end, 10);
    return *end == '\0' && errno != ERANGE && out >= -kMaxFrames && out <= kMaxFrames;
}

// "1.5s" -> seconds, "30f" -> frames.
bool ParseDuration(const std::string& s, bool& frames, float& value) {
    // The shortest duration is one digit and its unit.
    if (s.size() < 2) return false;
    const char unit = s.back();
    if (unit != 's' && unit != 'f') return false;
    frames = unit == 'f';
    const std::string number = s.substr(0, s.size() - 1);
    // Frames must be whole: "30f" gives 30, while "1.5f" is refused because ToLong stops at the
    // point.
    if (frames) {
        long n = 0;
        if (!ToLong(number, n) || n < 0) return false;
        value = static_cast<float>(n);
        return true;
    }
    return ToFloat(number, value) && value >= 0 && value <= kMaxSeconds;
}

// tap, drag and touch all move this one finger and share finger_.
constexpr int kScriptFinger = 0;
constexpr std::size_t kMaxScriptBytes = 16u * 1024u * 1024u;
}  // namespace

bool Automation::Load(const std::string& path, std::string* error) {
    std::string err;
    // Only a regular file: a folder or a FIFO is refused, never read as empty or waited on.
    auto text = File::ReadText(path, &err, kMaxScriptBytes);
    if (!text) {
        *error = path + ": cannot read the script (" + err + ")";
        return false;
    }
    return LoadText(*text, path, error);
}

// name prefixes parse errors here and run-time errors in Fail. "tap Play  Now # go" becomes op
// "tap", args "Play" and "Now", and rest "Play  Now" with its inner spaces kept.
bool Automation::LoadText(const std::string& text, const std::string& name, std::string* error) {
    name_ = name;
    commands_.clear();
    pc_ = 0;
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    while (std::getline(in, raw)) {
        // Counted before blank and comment lines are skipped, so messages give the line as an
        // editor shows it.
        ++lineNo;
        std::string line = raw;
        // A '#' cuts the line wherever it stands, so a label containing one cannot be written in a
        // script.
        if (auto hash = line.find('#'); hash != std::string::npos) line = line.substr(0, hash);
        line = Trim(line);
        if (line.empty()) continue;
        Command c;
        c.line = lineNo;
        std::istringstream ls(line);
        ls >> c.op;
        std::string w;
        while (ls >> w) c.args.push_back(w);
        // The line is trimmed and not empty here, so the op begins at position 0 and its length is
        // where the rest starts.
        c.rest = Trim(line.substr(c.op.size()));
        auto bad = [&](const std::string& why) {
            *error = name + ":" + std::to_string(lineNo) + ": " + why + ": " + line;
            return false;
        };
        bool frames = false;
        float f = 0;
        long n = 0;
        if (c.op == "wait") {
            if (c.args.size() != 1 || !ParseDuration(c.args[0], frames, f)) return bad("wait takes 1.5s or 30f");
            c.a = f;
            c.frames = frames;
        } else if (c.op == "tap") {
            if (c.rest.empty()) return bad("tap takes the name or label of a button");
        } else if (c.op == "drag") {
            if (c.args.size() != 2 || !ToFloat(c.args[0], f) || !ToLong(c.args[1], n) || n < 1)
                return bad("drag takes DX FRAMES");
            c.a = f;
            c.count = n;
        } else if (c.op == "touch") {
            const bool ok = (c.args.size() == 3 && (c.args[0] == "down" || c.args[0] == "move") && ToFloat(c.args[1], f) &&
                             ToFloat(c.args[2], f)) ||
                            (c.args.size() == 1 && c.args[0] == "up");
            if (!ok) return bad("touch takes down X Y, move DX DY or up");
            if (c.args.size() == 3) {
                // The check above put both numbers into the scratch f, so they are read again into
                // their own fields. They have already passed, so the results need no test.
                ToFloat(c.args[1], c.a);
                ToFloat(c.args[2], c.b);
            }
        } else if (c.op == "key") {
            // Checked here so that Step can look the name up again without handling Key::None.
            if (c.args.size() != 1 || Input::KeyFromName(c.args[0]) == Key::None) return bad("unknown key");
        } else if (c.op == "hold") {
            if (c.args.size() != 2 || Input::KeyFromName(c.args[0]) == Key::None || !ToLong(c.args[1], n) || n < 1)
                return bad("hold takes KEY FRAMES");
            c.count = n;
        } else if (c.op == "focus") {
            if (c.args.size() != 1 || c.args[0] != "lost") return bad("focus takes lost");
        } else if (c.op == "until") {
            if (c.args.empty()) return bad("until takes playing, stopped or active NAME");
            // Timeout in seconds when the line gives none.
            c.a = 60;
            if (c.args[0] == "active") {
                if (c.args.size() < 2) return bad("until active takes a name");
                // A name may have spaces; a last word like "10s" is the timeout.
                size_t last = c.args.size();
                // Three words are needed before the last can be a timeout: "until active 10s"
                // waits for an object called "10s", while "until active Main Menu 10s" waits ten
                // seconds for "Main Menu".
                if (c.args.size() >= 3 && ParseDuration(c.args.back(), frames, f)) {
                    // Timeouts are kept in seconds, taking 60 frames to the second: "30f" becomes
                    // 0.5.
                    c.a = frames ? f / 60.0f : f;
                    --last;
                }
                for (size_t i = 1; i < last; ++i) c.name += (i > 1 ? " " : "") + c.args[i];
            } else if (c.args[0] != "playing" && c.args[0] != "stopped") {
                return bad("until takes playing, stopped or active NAME");
            }
            if (c.args[0] != "active" && c.args.size() > 2) return bad("too many words");
            if (c.args[0] != "active" && c.args.size() == 2) {
                if (!ParseDuration(c.args[1], frames, f)) return bad("bad timeout");
                c.a = frames ? f / 60.0f : f;
            }
        } else if (c.op == "dump" || c.op == "screenshot") {
            if (c.args.size() != 1) return bad(c.op + " takes a file name");
        } else if (c.op == "quit") {
            if (!c.args.empty()) return bad("quit takes nothing");
        } else {
            return bad("unknown command");
        }
        commands_.push_back(c);
    }
    return true;
}

// pc_ stays on the failed command.
Automation::Status Automation::Fail(const Command& c, const std::string& why) {
    error_ = name_ + ":" + std::to_string(c.line) + ": " + why;
    return Status::Failed;
}

// Input commands return Running after acting, so each takes at least one frame. wait, until, dump
// and screenshot fall through to the next command in the same call once they are done.
Automation::Status Automation::Step(const Hooks& h) {
    auto Now = [&h] { return h.now ? h.now() : Time::Now(); };
    while (pc_ < commands_.size()) {
        const Command& c = commands_[pc_];
        const bool first = !started_;
        started_ = true;
        auto next = [&] {
            ++pc_;
            started_ = false;
        };
        if (c.op == "wait") {
            if (first) {
                framesLeft_ = static_cast<long>(c.a);
                until_ = Now() + c.a;
            }
            // "wait 30f" returns Running 30 times and moves on at the 31st call; "0f" passes at
            // once. The small margin keeps rounding in the clock from costing an extra frame.
            if (c.frames ? framesLeft_-- > 0 : Now() < until_ - 1e-6) return Status::Running;
            next();
        } else if (c.op == "tap") {
            if (first) {
                auto at = h.findButton ? h.findButton(c.rest) : std::nullopt;
                if (!at) return Fail(c, "no active, interactable button '" + c.rest + "'");
                // Kept for the release in the next frame, so the finger lifts where it went down
                // even if the button has moved meanwhile.
                finger_ = *at;
                Input::FingerDown(kScriptFinger, finger_);
                return Status::Running;
            }
            Input::FingerUp(kScriptFinger, finger_);
            next();
            return Status::Running;
        } else if (c.op == "drag") {
            if (first) {
                finger_ = h.screenSize * 0.5f;
                Input::FingerDown(kScriptFinger, finger_);
                dragFrames_ = static_cast<int>(c.count);
                return Status::Running;
            }
            // DX is the movement per frame. On a screen 540 wide, "drag 10 3" goes down at x 270,
            // moves to 280, 290 and 300 in the next three calls, and lifts in the fifth.
            if (dragFrames_-- > 0) {
                finger_.x += c.a;
                Input::FingerMove(kScriptFinger, finger_);
                return Status::Running;
            }
            Input::FingerUp(kScriptFinger, finger_);
            next();
            return Status::Running;
        } else if (c.op == "touch") {
            if (c.args[0] == "down") {
                finger_ = {c.a, c.b};
                Input::FingerDown(kScriptFinger, finger_);
                fingerDown_ = true;
            } else if (c.args[0] == "move") {
                if (!fingerDown_) return Fail(c, "touch move without touch down");
                // down takes a position, move an offset: down at 100 200, then move 5 -10, ends at
                // 105 190.
                finger_ += glm::vec2(c.a, c.b);
                Input::FingerMove(kScriptFinger, finger_);
            } else {
                if (!fingerDown_) return Fail(c, "touch up without touch down");
                Input::FingerUp(kScriptFinger, finger_);
                fingerDown_ = false;
            }
            next();
            return Status::Running;
        } else if (c.op == "key") {
            // Down for one frame, as a quick press is.
            Input::PressKey(Input::KeyFromName(c.args[0]));
            Input::ReleaseKey(Input::KeyFromName(c.args[0]));
            next();
            return Status::Running;
        } else if (c.op == "hold") {
            const Key k = Input::KeyFromName(c.args[0]);
            if (first) {
                Input::PressKey(k);
                framesLeft_ = c.count;
            }
            // The pressing call counts as the first frame: "hold KEY 3" presses in call one and
            // releases in call three. A count of 1 does both in the same call.
            if (--framesLeft_ > 0) return Status::Running;
            Input::ReleaseKey(k);
            next();
            return Status::Running;
        } else if (c.op == "focus") {
            Input::LoseFocus();
            next();
            return Status::Running;
        } else if (c.op == "until") {
            if (first) deadline_ = Now() + c.a;
            bool met = false;
            if (c.args[0] == "active") {
                met = h.isActive && h.isActive(c.name);
            } else {
                auto p = h.isPlaying ? h.isPlaying() : std::nullopt;
                // Without a run state the condition could not come true, so this fails at once
                // instead of running into the timeout.
                if (!p) return Fail(c, "the game has no run state to wait for");
                met = *p == (c.args[0] == "playing");
            }
            // Tested before the deadline, so a condition met in the last frame still counts, and a
            // timeout of 0s checks once.
            if (met) {
                next();
                continue;
            }
            if (Now() >= deadline_) return Fail(c, "timed out waiting for " + c.rest);
            return Status::Running;
        } else if (c.op == "dump") {
            // Takes no frame, so a dump right after until shows the state in which the condition
            // was met.
            if (!h.dump || !h.dump(c.args[0])) return Fail(c, "cannot write the dump to " + c.args[0]);
            next();
        } else if (c.op == "screenshot") {
            if (!h.screenshot || !h.screenshot(c.args[0]))
                return Fail(c, "cannot take a screenshot (headless runs have no renderer; use SDL_VIDEODRIVER=offscreen)");
            next();
        } else if (c.op == "quit") {
            next();
            return Status::Quit;
        }
    }
    // An empty script ends here on the first call, and further calls keep returning Finished.
    return Status::Finished;
}
