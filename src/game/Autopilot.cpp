#include "platform/core/Scene.h"
#include "game/Autopilot.h"

void Autopilot::Drive() {}
