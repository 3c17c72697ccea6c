#pragma once
// The game's side of the executable: its component types, its parts of the
// state dump, the run state that scripts wait for, and the pilot.
#include "platform/app/GameHooks.h"

GameHooks MakeGameHooks();
void RegisterGameComponents();
// Reads the world registry; "" or a message naming the entry and field at fault.
std::string LoadGameContent(const std::string& contentDir);
