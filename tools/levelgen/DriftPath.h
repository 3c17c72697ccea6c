#pragma once
// The path the ball takes over the planet when the player never steers. The
// planet's steady yaw (yMultiplier x planetSpeed degrees a second) bends it
// off the straight line p -> (p, 0), so "straight ahead" is this curve.
#include <vector>

#include "SurfaceFrame.h"

class DriftPath {
public:
    // Degrees per second of the forward turn about X and the steady turn about Y.
    DriftPath(double forwardRate, double yawRate);
    // Side angle of the path where it is p degrees ahead (p in [0, 360)).
    double Side(double p) const;
    // Seconds the ball needs, unsteered, to get p degrees ahead.
    double Seconds(double p) const;

private:
    struct Sample {
        double p, l, t;
    };
    std::vector<Sample> samples_;
    const Sample* Find(double p, double* f) const;
};
