#pragma once
// The SDL window with its GLES 3.0 context. One at a time. Works on a desktop,
// under Xvfb and with SDL_VIDEODRIVER=offscreen (EGL on Mesa, no display).
#include <memory>
#include <string>

struct SDL_Window;

struct GlWindowOptions {
    int width = 540;
    int height = 960;
    std::string title = "Globetrot";
    bool resizable = true;
    // Not shown on screen: screenshots and benchmarks at a chosen size
    // (e.g. 1080 x 1920) whatever the desktop is.
    bool hidden = false;
    bool vsync = true;
    // 4x MSAA when the driver has it; we quietly fall back to none.
    int msaaSamples = 4;
};

class GlWindow {
public:
    // Null with a readable *error when no window or GLES 3.0 context can be made.
    static std::unique_ptr<GlWindow> Create(const GlWindowOptions& options, std::string* error);
    ~GlWindow();
    GlWindow(const GlWindow&) = delete;
    GlWindow& operator=(const GlWindow&) = delete;

    // Size in pixels of what GL draws into (may differ from the window size on HiDPI).
    int DrawableWidth() const;
    int DrawableHeight() const;
    void Swap();
    SDL_Window* Handle() const { return window_; }
    int MsaaSamples() const { return samples_; }
    bool VsyncOn() const { return vsync_; }
    // "GL_RENDERER / GL_VERSION", for logs and stats.
    std::string DriverName() const;

private:
    GlWindow() = default;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    int samples_ = 0;
    bool vsync_ = false;
    bool ownsVideo_ = false;
};
