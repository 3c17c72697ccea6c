#pragma once
// Which GL context is live. GPU objects remember the generation they were made
// in: a mesh or texture that outlives its context must not call glDelete* on a
// name that now means nothing (or something else), and uploads again when a new
// context appears. Only the window opens and closes generations.
#include <cstdint>

class GpuContext {
public:
    // 0 when no context is current.
    static uint32_t Current();
    static bool Alive() { return Current() != 0; }
    // Called by GlWindow right after making its context current / before destroying it.
    static void Opened();
    static void Closed();
};
