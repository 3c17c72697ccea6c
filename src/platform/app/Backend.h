#pragma once
// Where frames come from and go to: a window with GL, or nothing at all.
#include <string>

class Scene;

class Backend {
public:
    virtual ~Backend() = default;
    // Pumps events into Input. Returns false when the player closed the window.
    virtual bool PollEvents() = 0;
    // Seconds since the last frame; headless runs always give 1/60.
    virtual float FrameTime() = 0;
    // While the app is in the background no frames run.
    virtual bool Paused() const { return false; }
    virtual void Render(Scene& scene) = 0;
    virtual void Present() {}
    virtual bool Screenshot(const std::string& path, std::string* error) = 0;
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    virtual int DrawCalls() const { return 0; }
    // The platform's own wish for less motion (none where it has no such setting).
    virtual bool PrefersReducedMotion() const { return false; }
    // Whether the last frame was drawn anew, or left as it was: it showed nothing new.
    virtual bool Redrawn() const { return true; }
};

class HeadlessBackend final : public Backend {
public:
    HeadlessBackend(int w, int h, float frameTime = 1.0f / 60.0f) : w_(w), h_(h), frameTime_(frameTime) {}
    bool PollEvents() override { return true; }
    float FrameTime() override { return frameTime_; }
    void Render(Scene&) override {}
    bool Screenshot(const std::string&, std::string* error) override {
        *error = "headless runs have no renderer; run without --headless (SDL_VIDEODRIVER=offscreen needs no display)";
        return false;
    }
    int Width() const override { return w_; }
    int Height() const override { return h_; }

private:
    int w_, h_;
    float frameTime_;
};
