#pragma once
// Turns the planet under the ball: a steady forward turn, steering from
// sideways drags, and the bounce after an obstacle hit with its recovery.
#include <glm/vec3.hpp>

#include "platform/core/TypeInfo.h"

class PlayerController;
class GameRun;

class PlanetControl final : public Component {
public:
    static void Describe(TypeInfo<PlanetControl>& t);

    float TouchX() const { return touchX; }
    void TouchX(float v) { touchX = v < MIN_SENS ? MIN_SENS : (v > MAX_SENS ? MAX_SENS : v); }
    float TouchXZero() const { return touchX; }
    void TouchXZero(float v) { touchX = v < 0 ? 0 : (v > 10 ? 10 : v); }
    float BouncePowerPos() const { return bouncePower; }
    void BouncePowerPos(float v) { bouncePower = v < 1 ? v : 1; }
    float BouncePowerNeg() const { return bouncePower; }
    void BouncePowerNeg(float v) { bouncePower = v < -1 ? v : -1; }
    float BouncePowerValue() const { return bouncePowerValue; }
    bool Bouncing() const { return bouncing; }
    void Bouncing(bool v) { bouncing = v; }
    void BounceDir(const glm::vec3& v) { bounceDir = v; }
    // No bounce pending: the forward turn at its normal rate.
    void ClearBounce();

    static constexpr float MIN_SENS = -20;
    static constexpr float MAX_SENS = 20;
    // A held arrow key (or a stick pushed all the way) is a drag of this many pixels a frame.
    static constexpr float kSteerPixels = 8;

    // Steering is read in the units the designer values were tuned in: pixels
    // of a 1080-wide portrait screen per 1/60 s. So the same gesture (the same
    // fraction of the screen in the same time) steers the same on any density
    // and at any frame rate.
    static constexpr float kReferenceWidth = 1080;
    static constexpr float kReferenceFrame = 1.0f / 60.0f;
    // A finger's travel of `pixels` on this screen in a frame of `dt` seconds,
    // in those units.
    static float SteeringUnits(float pixels, float dt);
    // The screen pixels a finger travels in a frame of `dt` to read as `units`.
    static float ScreenPixels(float units, float dt);

private:
    void OnStart() override;
    void OnFrame() override;
    void PlanetRotate();
    void ObstacleBounce();

    float planetSpeed = 10;
    float xMulitplier = 3;
    float yMultiplier = 0;
    float touchX = 0;
    float touchXDecrease = 8;
    float bouncePowerValue = -1.5f;
    float bouncePower = 1;
    float bounceDecrease = 2.5f;
    bool bouncing = false;
    Ref<PlayerController> pc;
    glm::vec3 bounceDir{1, 1, 1};
    Ref<GameRun> gm;
};
