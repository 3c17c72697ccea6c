#pragma once
// What the game tells the page around it, in the browser, so the page can act
// on it (ask the browser to keep the saves after the first won level, say),
// and the page's own ways with files: a download and a file picker. On the
// desktop there is no page: the calls do nothing and HasPage() is false.
#include <optional>
#include <string>

namespace HostPage {
bool HasPage();
// A level was just won.
void LevelWon();
// Offers text to the player as a file to keep (the browser's download).
void Download(const std::string& fileName, const std::string& text);
// Opens the browser's file picker; what the player picks arrives later,
// whole, through TakePickedFile (at most once per pick).
void PickFile();
std::optional<std::string> TakePickedFile();
// Starts the page again once every save has reached the browser's store.
void Restart();
}  // namespace HostPage
