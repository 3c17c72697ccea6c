/*
 * Opens an SDL window with a GLES 3.0 context and takes both down again. Create checks its
 * options, starts SDL video if it is not yet running, then tries the window and context as a pair,
 * with multisampling first when wanted and without it as the fallback. Only a context that passes
 * the version check is reported to GpuContext, and the destructor reports its end. The half-built
 * object sits in a unique_ptr throughout, so an early return cleans up through that destructor.
 */
#include "platform/render/GlWindow.h"

#include <GLES3/gl3.h>
#include <SDL2/SDL.h>

#include <cctype>

#include "platform/core/Log.h"
#include "platform/render/GpuContext.h"

namespace {

// SDL keeps these attributes globally and reads them when a window is created, so this must run
// before each attempt. The reset drops whatever an earlier attempt or other code had set.
void SetAttributes(int samples) {
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples > 0 ? samples : 0);
}

}  // namespace

std::unique_ptr<GlWindow> GlWindow::Create(const GlWindowOptions& options, std::string* error) {
    std::string scratch;
    if (!error) error = &scratch;
    if (GpuContext::Alive()) {
        *error = "a GL window is already open; the renderer supports one at a time";
        return nullptr;
    }
    if (options.width <= 0 || options.height <= 0 || options.width > 16384 || options.height > 16384) {
        *error = "window size " + std::to_string(options.width) + " x " + std::to_string(options.height) +
                 " is out of range (1..16384)";
        return nullptr;
    }
    // The constructor is private, which rules out std::make_unique.
    std::unique_ptr<GlWindow> w(new GlWindow());
    // Video that was already running belongs to someone else. ownsVideo_ stays false then, and the
    // destructor leaves it running.
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        // EGL from the start on X11 (read when video starts): otherwise SDL opens a
        // throwaway GLX context to list GLX extensions before switching to EGL for
        // GLES, and the driver keeps that second screen (its threads and state).
#ifdef SDL_HINT_VIDEO_X11_FORCE_EGL
        SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
#endif
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            *error = std::string("could not start SDL video: ") + SDL_GetError() +
                     " (without a display, try SDL_VIDEODRIVER=offscreen)";
            return nullptr;
        }
        w->ownsVideo_ = true;
    }
    // GLES through EGL on X11 too, so one code path serves desktop, Xvfb and offscreen.
    SDL_SetHint(SDL_HINT_OPENGL_ES_DRIVER, "1");

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;

    std::string lastError;
    // Sample count is part of the window's pixel format, so each attempt makes a new window as
    // well as a new context. On failure both pointers are null again, which lets the code below
    // test context_ alone to see whether another try is needed.
    auto open = [&](int samples) {
        SetAttributes(samples);
        w->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                      options.width, options.height, flags);
        if (!w->window_) {
            lastError = std::string("could not open a window: ") + SDL_GetError();
            return false;
        }
        w->context_ = SDL_GL_CreateContext(w->window_);
        if (!w->context_) {
            lastError = std::string("could not create a GLES 3.0 context: ") + SDL_GetError();
            SDL_DestroyWindow(w->window_);
            w->window_ = nullptr;
            return false;
        }
        w->samples_ = samples;
        return true;
    };
    int wanted = options.msaaSamples;
    if (wanted == GlWindowOptions::kAutoMsaa) {
        // The renderer is known only once a context exists: open without
        // MSAA, and open again with it unless the pixels are drawn by the CPU.
        if (open(0)) {
            // glGetString answers only for a current context.
            SDL_GL_MakeCurrent(w->window_, w->context_);
            const GLubyte* r = glGetString(GL_RENDERER);
            const bool software = r && IsSoftwareRenderer(reinterpret_cast<const char*>(r));
            // A null renderer string counts as hardware. On llvmpipe wanted becomes 0 and this
            // first window is kept; otherwise it becomes 4 and the window is replaced.
            wanted = software ? 0 : 4;
            if (wanted > 0) {
                // The pointers are cleared as well as destroyed: the next open runs only while
                // context_ is null, and the destructor must not free them twice.
                SDL_GL_MakeCurrent(w->window_, nullptr);
                SDL_GL_DeleteContext(w->context_);
                SDL_DestroyWindow(w->window_);
                w->context_ = nullptr;
                w->window_ = nullptr;
            }
        } else {
            wanted = 0;
        }
    }
    // Some drivers (and some EGL configs) refuse MSAA: then without.
    if (!w->context_ && wanted > 1 && !open(wanted)) wanted = 0;
    // Reached with no context after a refused MSAA attempt, or when 0 or 1 samples were asked for,
    // since 1 counts as none.
    if (!w->context_) open(0);
    if (!w->context_) {
        *error = lastError.empty() ? "could not create a GLES 3.0 context" : lastError;
        return nullptr;  // the destructor gives video back if we started it
    }
    SDL_GL_MakeCurrent(w->window_, w->context_);
    int major = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    if (major < 3) {
        *error = "the driver gave a context older than GLES 3.0 (" + w->DriverName() + ")";
        // Deleted by hand and cleared, because the destructor would otherwise call
        // GpuContext::Closed() without a matching Opened().
        SDL_GL_DeleteContext(w->context_);
        w->context_ = nullptr;
        return nullptr;
    }
    GpuContext::Opened();
    // The driver may grant another count than the one requested, so the real one is read back.
    if (w->samples_ > 0) {
        int got = 0;
        SDL_GL_GetAttribute(SDL_GL_MULTISAMPLESAMPLES, &got);
        w->samples_ = got;
    }
    // vsync_ is true only if it was asked for and the driver accepted it.
    w->vsync_ = options.vsync && SDL_GL_SetSwapInterval(1) == 0;
    if (!options.vsync) SDL_GL_SetSwapInterval(0);
    Log::Info("GL window " + std::to_string(w->DrawableWidth()) + " x " + std::to_string(w->DrawableHeight()) +
              ", MSAA " + std::to_string(w->samples_) + ", vsync " + (w->vsync_ ? "on" : "off") + ", " +
              w->DriverName());
    return w;
}

// Teardown runs in reverse order of creation, and GpuContext hears of it while the context still
// exists. The null tests let a partly built window pass through.
GlWindow::~GlWindow() {
    if (context_) {
        GpuContext::Closed();
        SDL_GL_DeleteContext(context_);
    }
    if (window_) SDL_DestroyWindow(window_);
    if (ownsVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

int GlWindow::DrawableWidth() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return w;
}

int GlWindow::DrawableHeight() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return h;
}

void GlWindow::Swap() { SDL_GL_SwapWindow(window_); }

bool GlWindow::IsSoftwareRenderer(const std::string& renderer) {
    std::string r;
    // The cast to unsigned char matters: std::tolower is undefined for negative char values.
    for (char c : renderer) r += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const char* cpu : {"llvmpipe", "softpipe", "swrast", "software", "swiftshader"})
        if (r.find(cpu) != std::string::npos) return true;
    return false;
}

// Needs the context to be current; a string GL does not supply becomes "?".
std::string GlWindow::DriverName() const {
    auto str = [](GLenum e) {
        const GLubyte* s = glGetString(e);
        return s ? std::string(reinterpret_cast<const char*>(s)) : std::string("?");
    };
    return str(GL_RENDERER) + " / " + str(GL_VERSION);
}
