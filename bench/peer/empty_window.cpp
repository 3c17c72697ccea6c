// empty_window: an SDL window with a GLES 3.0 context that clears and
// presents, nothing else: the floor under any game's window figures.
//   empty_window [--size WxH] [--frames N]
#include <GLES3/gl3.h>
#include <SDL2/SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/render/GlWindow.h"

int main(int argc, char** argv) {
    GlWindowOptions o;
    long frames = 600;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--size")) std::sscanf(argv[i + 1], "%dx%d", &o.width, &o.height);
        else if (!std::strcmp(argv[i], "--frames")) frames = std::atol(argv[i + 1]);
    }
    o.vsync = false;
    std::string error;
    auto w = GlWindow::Create(o, &error);
    if (!w) {
        std::fprintf(stderr, "empty_window: %s\n", error.c_str());
        return 1;
    }
    for (long f = 0; f < frames; ++f) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
        }
        glViewport(0, 0, w->DrawableWidth(), w->DrawableHeight());
        glClearColor(0.4f, 0.6f, 0.9f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        w->Swap();
    }
    return 0;
}
