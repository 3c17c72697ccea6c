#include "platform/input/Input.h"

#include <algorithm>
#include <cctype>

bool Input::GetKeyDown(Key k) { return std::find(keysDown_.begin(), keysDown_.end(), k) != keysDown_.end(); }

void Input::FingerDown(int id, glm::vec2 pos) {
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

void Input::PressKey(Key k) { queuedKeys_.push_back(k); }

void Input::BeginFrame() {
    keysDown_.swap(queuedKeys_);
    queuedKeys_.clear();
    touches_.clear();
    for (auto& f : fingers_) {
        Touch t;
        t.fingerId = f.id;
        t.position = f.pos;
        t.deltaPosition = f.began ? glm::vec2(0) : f.pos - f.lastPos;
        // A finger that went down and up between two frames still shows as
        // began in one frame and ended in the next.
        if (f.began) {
            t.phase = TouchPhase::Began;
            f.began = false;
        } else if (!f.down) {
            t.phase = f.canceled ? TouchPhase::Canceled : TouchPhase::Ended;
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
}

Key Input::KeyFromName(const std::string& raw) {
    std::string n;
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
    return Key::None;
}
