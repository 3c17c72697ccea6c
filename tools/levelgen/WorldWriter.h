#pragma once
// The world part of the scene, scenes/world.json: the planets of all six
// biomes under their holders, the ball, the camera rig and the sun; and the
// ball's and shield's materials.
#include "ContentWriter.h"

class WorldWriter {
public:
    static void Write(ContentWriter& out);
};
