#pragma once
// One hidden GLES window and renderer for a pixel test suite (SDL's offscreen
// driver, Mesa): open it in SetUpTestSuite, skip in SetUp when Ready() is
// false, close it in TearDownTestSuite.
#include <stdlib.h>

#include <memory>
#include <string>

#include "platform/render/GlWindow.h"
#include "platform/render/Renderer.h"

class OffscreenGl {
public:
    void Open(int size) {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);  // a display chosen by the caller wins
        GlWindowOptions o;
        o.width = size;
        o.height = size;
        o.hidden = true;
        o.vsync = false;
        o.msaaSamples = 0;  // edges that do not depend on the driver's resolve
        window_ = GlWindow::Create(o, &error_);
        if (!window_) return;
        renderer_ = std::make_unique<Renderer>();
        if (!renderer_->Init(&error_)) renderer_.reset();
    }
    void Close() {
        renderer_.reset();
        window_.reset();
    }
    bool Ready() const { return window_ && renderer_; }
    const std::string& Error() const { return error_; }
    Renderer& Gl() { return *renderer_; }

private:
    std::unique_ptr<GlWindow> window_;
    std::unique_ptr<Renderer> renderer_;
    std::string error_;
};
