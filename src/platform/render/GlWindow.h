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
    // Samples per pixel (0, 2 or 4) when the driver has them; we quietly
    // fall back to none. kAutoMsaa: none on a software renderer, where it
    // costs most of the frame and tens of megabytes, 4 elsewhere.
    static constexpr int kAutoMsaa = -1;
    int msaaSamples = kAutoMsaa;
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
    // "GL_RENDERER / GL_VERSION", for logs and stats.
    std::string DriverName() const;
    // Whether a GL_RENDERER string names a CPU rasterizer (Mesa's llvmpipe,
    // softpipe, swrast; SwiftShader).
    static bool IsSoftwareRenderer(const std::string& renderer);

private:
    GlWindow() = default;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    int samples_ = 0;
    bool vsync_ = false;
    bool ownsVideo_ = false;
};
