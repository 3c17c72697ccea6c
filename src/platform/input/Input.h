#pragma once
// Touches and keys, as the game reads them once per frame. The window feeds
// SDL events (the mouse acts as one finger), headless runs feed the
// automation script; both go through the same queue, so the game cannot tell
// them apart.
#include <glm/vec2.hpp>
#include <string>
#include <vector>

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    glm::vec2 position{0};       // screen pixels, origin bottom-left
    glm::vec2 deltaPosition{0};  // movement since the previous frame
    TouchPhase phase = TouchPhase::Began;
    bool operator==(const Touch&) const = default;
};

// Back is the phone's back key; the Pad keys are a game controller's A, B
// and Start buttons (its d-pad arrives as the arrow keys).
enum class Key { None, A, D, N, R, S, Escape, Space, Enter, Left, Right, Up, Down, F12, F11, Back, PadA, PadB, PadStart };

// What the game reads of the input in one frame, whole: enough to record a
// frame and play it back as it was.
struct InputFrame {
    std::vector<Touch> touches;
    std::vector<Key> down;  // pressed this frame
    std::vector<Key> held;  // held from an earlier frame
    float stick = 0;
    bool operator==(const InputFrame&) const = default;
};

class Input {
public:
    // Game side.
    static int TouchCount() { return static_cast<int>(touches_.size()); }
    static const Touch& GetTouch(int index) { return touches_.at(static_cast<size_t>(index)); }
    static const std::vector<Touch>& Touches() { return touches_; }
    static bool GetKeyDown(Key k);
    // Whether the key is held this frame (pressed and not yet released).
    static bool GetKey(Key k);
    // Sideways steering from -1 (left) to 1 (right): the held arrow keys and
    // a controller's stick. Fingers are read through the touches instead.
    static float Steer();
    // The window lost the focus (or the app went to the background) since the last frame.
    static bool FocusLost() { return focusLost_; }

    // Feeding side: raw events between frames.
    static void FingerDown(int id, glm::vec2 pos);
    static void FingerMove(int id, glm::vec2 pos);
    static void FingerUp(int id, glm::vec2 pos, bool canceled = false);
    // Press goes down in the next frame and stays held until Release; a key
    // pressed and released between two frames is down for one frame.
    static void PressKey(Key k);
    static void ReleaseKey(Key k);
    // The controller's stick, -1 to 1 (small values are the stick at rest).
    static void SetStick(float x);
    static void LoseFocus() { queuedFocusLost_ = true; }

    // Turns the queued events into this frame's touches and keys.
    static void BeginFrame();
    static void Reset();

    static Key KeyFromName(const std::string& name);
    // The lower-case name KeyFromName reads ("" for None).
    static std::string KeyName(Key k);

    // This frame's input, and its replacement by a recorded one (after
    // BeginFrame; the fingers still down are left as they are).
    static InputFrame CurrentFrame();
    static void ReplaceFrame(const InputFrame& frame);

private:
    struct Finger {
        int id;
        glm::vec2 pos;
        glm::vec2 lastPos;
        bool down = true;
        bool began = true;
        bool canceled = false;
        bool ended = false;
    };
    static inline std::vector<Finger> fingers_;
    static inline std::vector<Touch> touches_;
    static inline std::vector<Key> queuedKeys_;
    static inline std::vector<Key> keysDown_;
    static inline std::vector<Key> held_;
    static inline std::vector<Key> queuedRelease_;
    static inline float stick_ = 0;
    static inline bool focusLost_ = false;
    static inline bool queuedFocusLost_ = false;
};
