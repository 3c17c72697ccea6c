#pragma once
// The short-lived effects the game spawns: the coin sparkle, the candy meteor
// with its smoke, its explosion and landing mark, and a fading smoke puff.
#include "ContentWriter.h"

class EffectLibrary {
public:
    static void Write(ContentWriter& out);
};
