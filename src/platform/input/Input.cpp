/*
 * Gathers key, finger and stick events as they arrive and turns them into one picture per frame.
 * Key presses and releases only queue; BeginFrame moves them into the down and held lists and
 * makes one touch for each tracked finger, so it must run once per frame before the state is read.
 * The stick is different: a new value counts at once. CurrentFrame and ReplaceFrame copy the
 * picture out and in without touching the queues or the fingers.
 */
#include "platform/input/Input.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <iterator>

bool Input::GetKeyDown(Key k) { return std::find(keysDown_.begin(), keysDown_.end(), k) != keysDown_.end(); }

void Input::FingerDown(int id, glm::vec2 pos) {
    // A repeated down only moves the finger. One already lifted but not yet reported does not
    // match, so an id can briefly have two entries.
    for (auto& f : fingers_)
        if (f.id == id && f.down) {
            f.pos = pos;
            return;
        }
    fingers_.push_back({id, pos, pos, true, true, false, false});
}

void Input::FingerMove(int id, glm::vec2 pos) {
    for (auto& f : fingers_)
        if (f.id == id && f.down) f.pos = pos;
}

void Input::FingerUp(int id, glm::vec2 pos, bool canceled) {
    for (auto& f : fingers_)
        if (f.id == id && f.down) {
            f.pos = pos;
            f.down = false;
            f.canceled = canceled;
        }
}

// A key pressed and released between two frames never enters held_, yet it reads as held for the
// one frame in which it is down.
bool Input::GetKey(Key k) { return std::find(held_.begin(), held_.end(), k) != held_.end() || GetKeyDown(k); }

float Input::Steer() {
    float s = std::abs(stick_) < 0.2f ? 0.0f : stick_;  // the dead zone of a resting stick
    if (GetKey(Key::Left)) s -= 1;
    if (GetKey(Key::Right)) s += 1;
    // Keys add to the stick, so 0.5 with Right gives 1.5 and is cut to 1; Left and Right together
    // cancel out.
    return std::clamp(s, -1.0f, 1.0f);
}

void Input::PressKey(Key k) { queuedKeys_.push_back(k); }

void Input::ReleaseKey(Key k) { queuedRelease_.push_back(k); }

void Input::SetStick(float x) { stick_ = std::clamp(x, -1.0f, 1.0f); }

void Input::BeginFrame() {
    // Keys released before this frame stop being held; the ones pressed since go down and are held.
    for (Key k : queuedRelease_) held_.erase(std::remove(held_.begin(), held_.end(), k), held_.end());
    // A key that is already held is not added twice, though its repeated press still shows in
    // keysDown_.
    for (Key k : queuedKeys_)
        if (std::find(queuedRelease_.begin(), queuedRelease_.end(), k) == queuedRelease_.end() &&
            std::find(held_.begin(), held_.end(), k) == held_.end())
            held_.push_back(k);
    queuedRelease_.clear();
    // The swap leaves last frame's presses in the queue, and the clear drops them, so a press
    // counts as down for one frame only.
    keysDown_.swap(queuedKeys_);
    queuedKeys_.clear();
    focusLost_ = queuedFocusLost_;
    queuedFocusLost_ = false;
    touches_.clear();
    for (auto& f : fingers_) {
        Touch t;
        t.fingerId = f.id;
        t.position = f.pos;
        // A new finger reports no movement, even if it moved before this frame; its position is
        // already the latest one.
        t.deltaPosition = f.began ? glm::vec2(0) : f.pos - f.lastPos;
        // A finger that went down and up between two frames still shows as
        // began in one frame and ended in the next.
        if (f.began) {
            t.phase = TouchPhase::Began;
            f.began = false;
        } else if (!f.down) {
            t.phase = f.canceled ? TouchPhase::Canceled : TouchPhase::Ended;
            // Only marked here, because erasing would disturb the loop; the touch just made still
            // reports the end this frame.
            f.ended = true;
        } else {
            t.phase = t.deltaPosition != glm::vec2(0) ? TouchPhase::Moved : TouchPhase::Stationary;
        }
        touches_.push_back(t);
        f.lastPos = f.pos;
    }
    fingers_.erase(std::remove_if(fingers_.begin(), fingers_.end(), [](const Finger& f) { return f.ended; }),
                   fingers_.end());
}

void Input::Reset() {
    fingers_.clear();
    touches_.clear();
    queuedKeys_.clear();
    keysDown_.clear();
    held_.clear();
    queuedRelease_.clear();
    stick_ = 0;
    focusLost_ = queuedFocusLost_ = false;
}

Key Input::KeyFromName(const std::string& raw) {
    std::string n;
    // The cast matters: std::tolower is undefined for negative char values other than EOF.
    for (char c : raw) n += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (n == "a") return Key::A;
    if (n == "d") return Key::D;
    if (n == "n") return Key::N;
    if (n == "r") return Key::R;
    if (n == "s") return Key::S;
    if (n == "escape" || n == "esc") return Key::Escape;
    if (n == "space") return Key::Space;
    if (n == "enter" || n == "return") return Key::Enter;
    if (n == "left") return Key::Left;
    if (n == "right") return Key::Right;
    if (n == "up") return Key::Up;
    if (n == "down") return Key::Down;
    if (n == "f12") return Key::F12;
    if (n == "f11") return Key::F11;
    if (n == "back") return Key::Back;
    if (n == "pad-a") return Key::PadA;
    if (n == "pad-b") return Key::PadB;
    if (n == "pad-start") return Key::PadStart;
    return Key::None;
}

std::string Input::KeyName(Key k) {
    // Indexed by the numeric value of the key, so the order must follow the Key enum. KeyFromName
    // accepts each non-empty name here, which lets a key go to text and back.
    static const char* const kNames[] = {"",     "a",     "d",     "n",    "r",   "s",    "escape",
                                         "space", "enter", "left", "right", "up", "down", "f12",
                                         "f11",  "back",  "pad-a", "pad-b", "pad-start"};
    const auto i = static_cast<size_t>(k);
    return i < std::size(kNames) ? kNames[i] : "";
}

InputFrame Input::CurrentFrame() { return {touches_, keysDown_, held_, stick_}; }

// Belongs after BeginFrame, which would rebuild the touches and the down list over it.
void Input::ReplaceFrame(const InputFrame& frame) {
    touches_ = frame.touches;
    keysDown_ = frame.down;
    held_ = frame.held;
    stick_ = frame.stick;
}
