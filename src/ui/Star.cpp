/*
 * Plays the "Star" sound when its handler is called, and stays silent without a sound manager.
 */
#include "ui/Star.h"

#include "audio/SoundManager.h"
#include "platform/core/Scene.h"

void Star::Describe(TypeInfo<Star>& t) {
    t.Field("soundManager", &Star::soundManager);
    t.Handler("StarSound", &Star::StarSound);
}

void Star::StarSound() {
    if (soundManager) soundManager->Play("Star");
}
