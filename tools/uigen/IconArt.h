#pragma once
// The coloured icons, 128 x 128 unless noted. Each has a darker outline and
// a soft shadow so it reads on a light sky, a dark panel or a tinted button.
#include "Raster.h"

class IconArt {
public:
    static Raster Coin();
    static Raster Star();
    static Raster StarEmpty();
    static Raster Lock();
    static Raster SoundOn();
    static Raster SoundOff();
    static Raster Shield();
    static Raster Play();
    static Raster Back();
    static Raster Next();
    static Raster Replay();
    static Raster Home();
    static Raster Shop();
    static Raster Levels();
    static Raster Video();
    static Raster Gift();
    static Raster Hand();
    static Raster ArrowsLeftRight();
    // The HUD's arrow to the hole, a gold arrow turned `degrees` clockwise
    // from pointing up.
    static Raster Pointer(float degrees);
    static Raster Check();
    static Raster Close();
    static Raster Pause();
    static Raster Gear();
    static Raster Power();
    static Raster Cloud();  // 256 x 128, plain white, no outline
    // 256 x 256: the window's and the desktop's icon, a ringed planet on a sky tile.
    static Raster AppIcon();
};
