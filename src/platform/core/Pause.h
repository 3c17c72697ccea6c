#pragma once
// Pause is a state of the frame loop: while it is on, no physics step, no
// frame hook, no routine, no clip and no game time runs; fingers still reach
// the widgets (the pause panel) and the asks below still arrive.
//
// The platform asks for a pause (Esc, the phone's back key, a controller's
// Start, losing the focus); the game decides what an ask means on the screen
// it shows, through the one handler it registers.
#include <functional>

enum class PauseAsk {
    Back,       // Esc, the back key or a controller's B: pause a run, leave a panel, go back a screen
    Toggle,     // a controller's Start: pause or resume
    FocusLost,  // the window lost the focus or the app went to the background: pause only
};

class Pause {
public:
    // The player's pause.
    static bool Active() { return active_; }
    static void Enter() { active_ = true; }
    static void Leave() { active_ = false; }
    // A stop that is not the player's (the pilot planning): the frame loop
    // stands still as in a pause, and the asks are answered as while playing,
    // so the player can still pause over it.
    static bool Held() { return held_; }
    static void Hold(bool on) { held_ = on; }

    using Handler = std::function<void(PauseAsk)>;
    static void SetHandler(Handler h) { handler_ = std::move(h); }
    static void Ask(PauseAsk a) {
        if (handler_) handler_(a);
    }
    static void Reset() {
        active_ = false;
        held_ = false;
        handler_ = nullptr;
    }

private:
    static inline bool active_ = false;
    static inline bool held_ = false;
    static inline Handler handler_;
};
