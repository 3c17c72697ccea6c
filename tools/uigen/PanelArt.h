#pragma once
// The white, tintable building blocks of every menu: panels, buttons, tiles.
// Each is drawn to fill its texture so a 9-slice with the border the game
// uses (noted per sprite) lines the art up with the widget's rectangle.
#include "Raster.h"

class PanelArt {
public:
    static Raster Panel();        // 128 x 128, border 40
    static Raster PanelShadow();  // 128 x 128, border 40; the dark shape is inset 12 px
    static Raster Button();       // 128 x 128, border 48
    static Raster Circle();       // 128 x 128
    static Raster Ring();         // 128 x 128
    static Raster Frame();        // 128 x 128, border 40
    static Raster PriceTag();     // 96 x 48, border 22
};
