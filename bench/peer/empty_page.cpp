// The web build's peer: a page that only clears its WebGL 2 canvas once a
// frame, linked with the game's own flags (cmake/web.cmake) but no content.
// The browser test times its first picture beside the game's.
#include <GLES3/gl3.h>
#include <emscripten.h>
#include <emscripten/html5.h>

// The frame is shown when the program gives the browser its turn.
EM_ASYNC_JS(void, empty_wait_frame, (), { await new Promise(resolve => requestAnimationFrame(() => resolve())); });
EM_JS(void, empty_shown, (), { window.emptyFirstFrameMs = performance.now(); });

int main() {
    EmscriptenWebGLContextAttributes a;
    emscripten_webgl_init_context_attributes(&a);
    a.majorVersion = 2;
    a.minorVersion = 0;
    a.alpha = false;
    a.depth = true;
    a.stencil = true;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context("#canvas", &a);
    if (context <= 0) return 1;
    emscripten_webgl_make_context_current(context);
    for (long frame = 0;; ++frame) {
        glClearColor(0.29f, 0.66f, 0.91f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        empty_wait_frame();
        if (frame == 0) empty_shown();
    }
}
