#pragma once
// The tunables of a rigid body. Drag is the designers' number: every step
// v *= 1 / (1 + drag * dt), so it reads the same whatever the step.
#include <cstdint>

enum class ForceMode {
    Force,          // N, spread over the next step: a = F / m
    Acceleration,   // m/s^2 over the next step, whatever the mass
    Impulse,        // N*s, at once at the next step: dv = J / m
    VelocityChange, // m/s, at once at the next step, whatever the mass
};

struct BodySettings {
    float mass = 1.0f;          // dynamic bodies: clamped to a small positive minimum
    float drag = 0.0f;
    float angularDrag = 0.05f;
    bool useGravity = true;     // the world's gravity applies only when on
    bool freezeRotation = false;// only SetBodyPose turns the body
    bool isKinematic = false;   // moved by SetBodyPose only; pushes, is not pushed
    bool continuous = false;    // swept tests for fast movers (meteors)
};
