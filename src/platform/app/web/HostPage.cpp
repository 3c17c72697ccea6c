// The page's handlers live in cmake/web/pre.js (Module.gtWeb).
#include "platform/app/HostPage.h"

#include <emscripten.h>

#include <cstdlib>

// This call does nothing if the page lacks Module.gtWeb or the handler; the others expect both to
// be there.
EM_JS(void, gt_web_level_won, (), {
    if (Module.gtWeb && Module.gtWeb.levelWon) Module.gtWeb.levelWon();
});
EM_JS(void, gt_web_download, (const char* name, const char* text), {
    Module.gtWeb.download(UTF8ToString(name), UTF8ToString(text));
});
EM_JS(void, gt_web_pick_file, (), { Module.gtWeb.pickFile(); });
// The picked file's text (malloc'ed, for the caller to free), or 0.
EM_JS(char*, gt_web_take_picked, (), {
    const t = Module.gtWeb.picked;
    if (t === null || t === undefined) return 0;
    Module.gtWeb.picked = null;
    return stringToNewUTF8(t);
});
EM_JS(void, gt_web_restart, (), { Module.gtWeb.restart(); });

bool HostPage::HasPage() { return true; }
void HostPage::LevelWon() { gt_web_level_won(); }
void HostPage::Download(const std::string& fileName, const std::string& text) {
    gt_web_download(fileName.c_str(), text.c_str());
}
void HostPage::PickFile() { gt_web_pick_file(); }
// Meant to be polled after PickFile. Taking the text clears it on the page, so each pick is
// returned once. An empty file gives an empty string, not nullopt. The text is copied before the
// buffer is freed.
std::optional<std::string> HostPage::TakePickedFile() {
    char* t = gt_web_take_picked();
    if (!t) return std::nullopt;
    std::string s(t);
    std::free(t);
    return s;
}
void HostPage::Restart() { gt_web_restart(); }
