/*
 * Hands the planet's two sky colours to the main camera on enabling, if there is one.
 */
#include "gameplay/PlanetSky.h"

#include "platform/render/Camera.h"

void PlanetSky::Describe(TypeInfo<PlanetSky>& t) {
    t.Field("skyTop", &PlanetSky::skyTop);
    t.Field("skyBottom", &PlanetSky::skyBottom);
}

void PlanetSky::OnEnable() {
    if (Camera* cam = Camera::Main()) cam->Sky(skyTop, skyBottom);
}
