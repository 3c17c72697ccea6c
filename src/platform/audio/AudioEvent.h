#pragma once
// One thing a device was asked to do, kept so tests and the state dump can
// tell what the player would have heard (or felt).
#include <string>

struct AudioEvent {
    std::string clip;    // clip name; empty for "vibrate"
    std::string action;  // "play", "stop" or "vibrate"
    double time = 0;     // device time (sum of Update steps) when it happened
};
