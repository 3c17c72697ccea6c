#include "DriftPath.h"

#include <cmath>
#include <glm/gtc/quaternion.hpp>

DriftPath::DriftPath(double forwardRate, double yawRate) {
    // Frame by frame, as the planet control turns: X first, then Y, on the
    // world side of the rotation. The spot under the ball is the inverse
    // rotation applied to the top.
    const double dt = 1.0 / 60.0, toRad = 3.14159265358979323846 / 180.0;
    const glm::dquat step = glm::angleAxis(yawRate * dt * toRad, glm::dvec3(0, 1, 0)) *
                            glm::angleAxis(forwardRate * dt * toRad, glm::dvec3(1, 0, 0));
    glm::dquat q(1, 0, 0, 0);
    samples_.push_back({0, 0, 0});
    double last = 0;
    for (int frame = 1; frame < 60 * 120; ++frame) {
        q = step * q;
        const Spot s = SurfaceFrame::FromDirection(glm::conjugate(q) * glm::dvec3(0, 1, 0));
        if (s.p < last) break;  // came round to the start
        last = s.p;
        samples_.push_back({s.p, s.l, frame * dt});
    }
}

const DriftPath::Sample* DriftPath::Find(double p, double* f) const {
    for (size_t i = 1; i < samples_.size(); ++i)
        if (samples_[i].p >= p) {
            const Sample& a = samples_[i - 1];
            const double span = samples_[i].p - a.p;
            *f = span > 0 ? (p - a.p) / span : 0;
            return &samples_[i - 1];
        }
    *f = 0;
    return &samples_.back() - 1;
}

double DriftPath::Side(double p) const {
    double f;
    const Sample* a = Find(p, &f);
    return a[0].l + (a[1].l - a[0].l) * f;
}

double DriftPath::Seconds(double p) const {
    double f;
    const Sample* a = Find(p, &f);
    return a[0].t + (a[1].t - a[0].t) * f;
}
