#pragma once
// What the game tells the page around it, in the browser, so the page can act
// on it (ask the browser to keep the saves after the first won level, say).
// Nothing happens on the desktop.
namespace HostPage {
// A level was just won.
void LevelWon();
}  // namespace HostPage
