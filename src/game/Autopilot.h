#pragma once
// The built-in pilot of --autoplay: plays as a player would, through the
// same touches. Until the level pilot arrives it taps through the menus and
// steers away from what lies ahead.
#include "platform/core/TypeInfo.h"

class Autopilot final : public Component {
public:
    static void Describe(TypeInfo<Autopilot>&) {}
    static void Drive();
};
