#pragma once
// Game time. The frame loop sets it; game code only reads it. Inside a
// physics step DeltaTime() is the fixed step, as everywhere else it is the
// frame time.
#include <cstdint>

class Time {
public:
    static float DeltaTime() { return inPhysics_ ? kFixedStep : delta_; }
    static double Now() { return now_; }
    static int64_t FrameCount() { return frame_; }

    static constexpr float kFixedStep = 0.02f;
    static constexpr float kMaxFrameTime = 0.1f;

    // Frame loop only.
    static void BeginFrame(float dt);
    static void SetInPhysics(bool on) { inPhysics_ = on; }
    static void Reset();

private:
    static inline float delta_ = 0;
    static inline double now_ = 0;
    static inline int64_t frame_ = 0;
    static inline bool inPhysics_ = false;
};
