// The page's handlers live in cmake/web/pre.js (Module.gtWeb).
#include "platform/app/HostPage.h"

#include <emscripten.h>

EM_JS(void, gt_web_level_won, (), {
    if (Module.gtWeb && Module.gtWeb.levelWon) Module.gtWeb.levelWon();
});

void HostPage::LevelWon() { gt_web_level_won(); }
