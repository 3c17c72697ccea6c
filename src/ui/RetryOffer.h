#pragma once
// A miss is never limbo: once the ball has rolled past the hole and on for a
// whole turn of the planet, or has made no headway for 3 s (stuck bouncing
// between obstacles), the HUD shows "Retry". The run itself goes on; one tap
// restarts the level.
#include <glm/gtc/quaternion.hpp>

#include "platform/core/TypeInfo.h"

class GameRun;

// The rule on its own, fed once a frame, so it can be tested without a scene.
class RetryWatch {
public:
    static constexpr float kFullTurn = 360;    // degrees of forward roll after the hole
    static constexpr float kStuckSeconds = 3;  // without headway
    static constexpr float kHeadway = 5;       // degrees of net forward roll that count as moving on

    void Reset() { *this = RetryWatch(); }
    // holeAhead: how far ahead of the ball the hole is, in degrees of the
    // planet's roll (-180 to 180; below 0 it has gone past under the ball);
    // forward: this frame's forward roll of the planet in degrees.
    void Frame(float dt, float holeAhead, float forward);
    bool Offer() const { return offer_; }

private:
    float lastAhead_ = 0;
    bool started_ = false;
    bool passed_ = false;
    float sincePass_ = 0;
    float sinceHeadway_ = 0;
    float rollSinceHeadway_ = 0;
    bool offer_ = false;
};

class RetryOffer final : public Component {
public:
    static void Describe(TypeInfo<RetryOffer>& t);
    bool Offered() const { return watch_.Offer(); }

private:
    void OnStart() override;
    void OnFrame() override;
    void Show(bool on);

    Ref<SceneObject> retry;  // the HUD's Retry button, hidden until offered
    Ref<GameRun> gm;
    RetryWatch watch_;
    bool wasPlaying_ = false;
    bool havePlanet_ = false;
    glm::quat lastPlanet_{1, 0, 0, 0};
};
