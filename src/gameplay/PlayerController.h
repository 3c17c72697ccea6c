#pragma once
// The ball's look and counters: spins the visible mesh, lets the roll speed
// recover after a knock, counts the run's distance and coins.
#include "platform/core/TypeInfo.h"

class GameRun;

class PlayerController final : public Component {
public:
    static void Describe(TypeInfo<PlayerController>& t);

    float Distance() const { return travelledDistance; }
    void Distance(float v) { travelledDistance = v; }
    int Coin() const { return coin; }
    void Coin(int v) { coin = v; }
    float RollSpeed() const { return ballRollSpeed; }
    // Never above the cruising speed.
    void RollSpeed(float v) { ballRollSpeed = ballRollSpeedValue > v ? v : ballRollSpeedValue; }
    float BallHorizontalRoll() const { return ballHorizontalRoll; }
    void BallHorizontalRoll(float v) { ballHorizontalRoll = v; }

private:
    void OnStart() override;
    void OnFrame() override;
    void BallMovement();
    float BallHorizontalRollPos() const { return ballHorizontalRoll; }
    void BallHorizontalRollPos(float v) { ballHorizontalRoll = v > 0 ? v : 0; }
    float BallHorizontalRollNeg() const { return ballHorizontalRoll; }
    void BallHorizontalRollNeg(float v) { ballHorizontalRoll = v < 0 ? v : 0; }

    float ballRollSpeedValue = 5;
    float ballRollSpeed = 5;
    float ballRollMult = 4;
    float ballHorizontalRoll = 0;
    float ballHorizontalRollMult = 200;
    int coin = 0;
    float travelledDistance = 0;
    Ref<GameRun> gm;
};
