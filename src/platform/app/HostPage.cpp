// The desktop has no page around the game.
#include "platform/app/HostPage.h"

void HostPage::LevelWon() {}
