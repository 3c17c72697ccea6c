// globetrot: the game. See README.md for the flags.
#include <cstdio>

#include "game/Autopilot.h"
#include "game/GameTypes.h"
#include "platform/app/App.h"

int main(int argc, char** argv) {
    App::ProcessStart();
    Options options;
    const std::string error = Options::Parse(argc, argv, options);
    if (!error.empty()) {
        std::fprintf(stderr, "globetrot: %s\n%s", error.c_str(), Options::Usage());
        return 2;
    }
    // Headless, every frame counts against --frames: the pilot plans within the frame.
    Autopilot::PlanBeside(!options.headless);
    App app(options, MakeGameHooks());
    return app.Run();
}
