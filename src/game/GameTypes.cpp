#include "game/GameTypes.h"

GameHooks MakeGameHooks() {
    GameHooks h;
    h.registerTypes = [] {};
    return h;
}
