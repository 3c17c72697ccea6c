#pragma once
// Menu backgrounds, 540 x 960 portrait: a sky gradient in the world's colours
// over soft, hazy scenery at the bottom. Kept low in contrast so white text
// and buttons read on top. An unknown biome logs a warning and gives Earth.
#include <string>

#include "Raster.h"

class BackdropArt {
public:
    static Raster Background(const std::string& biome);
};
