// The window: SDL events into Input (the mouse is one finger), frames paced
// at 60 a second, GL rendering and screenshots. Under SDL's offscreen video
// driver the same code runs without a display.
#include <SDL2/SDL.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "platform/app/Backend.h"
#include "platform/app/Options.h"
#include "platform/app/SceneRenderer.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/render/GlWindow.h"
#include "platform/render/Renderer.h"
#include "platform/screen/Screen.h"

namespace {
class WindowBackend final : public Backend {
public:
    bool Init(const Options& o, std::string* error) {
        GlWindowOptions wo;
        wo.width = o.width;
        wo.height = o.height;
        window_ = GlWindow::Create(wo, error);
        if (!window_) return false;
        renderer_ = std::make_unique<Renderer>();
        if (!renderer_->Init(error)) return false;
        sceneRenderer_ = std::make_unique<SceneRenderer>(*renderer_);
        last_ = Clock::now();
        return true;
    }

    bool PollEvents() override {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            switch (e.type) {
                case SDL_QUIT: return false;
                case SDL_APP_WILLENTERBACKGROUND:
                case SDL_APP_DIDENTERBACKGROUND: background_ = true; break;
                case SDL_APP_WILLENTERFOREGROUND:
                case SDL_APP_DIDENTERFOREGROUND: background_ = false; break;
                case SDL_WINDOWEVENT:
                    if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) background_ = true;
                    if (e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_SHOWN) background_ = false;
                    break;
                case SDL_MOUSEBUTTONDOWN:
                    if (e.button.button == SDL_BUTTON_LEFT) Input::FingerDown(kMouse, ToScreen(e.button.x, e.button.y));
                    break;
                case SDL_MOUSEMOTION:
                    Input::FingerMove(kMouse, ToScreen(e.motion.x, e.motion.y));
                    break;
                case SDL_MOUSEBUTTONUP:
                    if (e.button.button == SDL_BUTTON_LEFT) Input::FingerUp(kMouse, ToScreen(e.button.x, e.button.y));
                    break;
                case SDL_FINGERDOWN:
                case SDL_FINGERMOTION:
                case SDL_FINGERUP: {
                    // Touch screens send mouse events too; keep touches apart.
                    const glm::vec2 p(e.tfinger.x * Width(), (1.0f - e.tfinger.y) * Height());
                    const int id = 1 + static_cast<int>(e.tfinger.fingerId & 0xffff);
                    if (e.type == SDL_FINGERDOWN) Input::FingerDown(id, p);
                    else if (e.type == SDL_FINGERMOTION) Input::FingerMove(id, p);
                    else Input::FingerUp(id, p);
                    break;
                }
                case SDL_KEYDOWN:
                    if (!e.key.repeat) Input::PressKey(KeyOf(e.key.keysym.sym));
                    break;
                default: break;
            }
        }
        const int w = window_->DrawableWidth(), h = window_->DrawableHeight();
        if (w != lastW_ || h != lastH_) {
            lastW_ = w;
            lastH_ = h;
            Screen::SetWhole(w, h);
        }
        return true;
    }

    float FrameTime() override {
        // Vsync paces the swap where the driver has it; otherwise sleep the
        // rest of a 60th of a second, so distance means the same everywhere.
        if (!window_->VsyncOn()) {
            const auto target = last_ + std::chrono::microseconds(16667);
            const auto now = Clock::now();
            if (now < target) std::this_thread::sleep_until(target);
        }
        const auto now = Clock::now();
        const float dt = std::chrono::duration<float>(now - last_).count();
        last_ = now;
        return dt;
    }

    bool Paused() const override { return background_; }
    void Render(Scene& scene) override { sceneRenderer_->Draw(scene, Width(), Height()); }
    void Present() override { window_->Swap(); }
    bool Screenshot(const std::string& path, std::string* error) override { return renderer_->Screenshot(path, error); }
    int Width() const override { return window_->DrawableWidth(); }
    int Height() const override { return window_->DrawableHeight(); }
    int DrawCalls() const override { return sceneRenderer_ ? sceneRenderer_->DrawCalls() : 0; }

private:
    using Clock = std::chrono::steady_clock;
    static constexpr int kMouse = 0;

    glm::vec2 ToScreen(int x, int y) const {
        // SDL counts from the top-left in window points; we count pixels from the bottom-left.
        int ww = 1, wh = 1;
        SDL_GetWindowSize(window_->Handle(), &ww, &wh);
        const float sx = static_cast<float>(Width()) / ww, sy = static_cast<float>(Height()) / wh;
        return {x * sx, Height() - y * sy};
    }

    static Key KeyOf(SDL_Keycode k) {
        switch (k) {
            case SDLK_a: return Key::A;
            case SDLK_d: return Key::D;
            case SDLK_n: return Key::N;
            case SDLK_r: return Key::R;
            case SDLK_s: return Key::S;
            case SDLK_ESCAPE: return Key::Escape;
            case SDLK_SPACE: return Key::Space;
            case SDLK_RETURN: return Key::Enter;
            case SDLK_LEFT: return Key::Left;
            case SDLK_RIGHT: return Key::Right;
            case SDLK_UP: return Key::Up;
            case SDLK_DOWN: return Key::Down;
            case SDLK_F12: return Key::F12;
            default: return Key::None;
        }
    }

    std::unique_ptr<GlWindow> window_;
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<SceneRenderer> sceneRenderer_;
    Clock::time_point last_;
    bool background_ = false;
    int lastW_ = 0, lastH_ = 0;
};
}  // namespace

std::unique_ptr<Backend> CreateWindowBackend(const Options& o, std::string* error) {
    auto b = std::make_unique<WindowBackend>();
    if (!b->Init(o, error)) return nullptr;
    return b;
}
