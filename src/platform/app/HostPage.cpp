// The desktop has no page around the game.
#include "platform/app/HostPage.h"

bool HostPage::HasPage() { return false; }
void HostPage::LevelWon() {}
void HostPage::Download(const std::string&, const std::string&) {}
void HostPage::PickFile() {}
std::optional<std::string> HostPage::TakePickedFile() { return std::nullopt; }
void HostPage::Restart() {}
