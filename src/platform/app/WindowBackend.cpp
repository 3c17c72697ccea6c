// The window: SDL events into Input (the mouse is one finger, a game
// controller's d-pad the arrow keys), frames paced at 60 a second, GL
// rendering and screenshots, F11 for fullscreen. Under SDL's offscreen video
// driver the same code runs without a display.
#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <thread>

#include "platform/app/Backend.h"
#include "platform/app/MotionPreference.h"
#include "platform/app/Options.h"
#include "platform/app/SceneRenderer.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/render/GlWindow.h"
#include "platform/render/Renderer.h"
#include "platform/screen/Screen.h"

#include <stb_image.h>

namespace {
// Runs in one of two modes, chosen by device_: the game sees either the whole window or a
// simulated phone screen of fixed size, letterboxed into it. Sizes, finger positions and the
// viewport all depend on that choice, so a change to one has to keep the others in step. Init must
// succeed before the frame loop uses the object, since the window and renderers are used there
// unchecked.
class WindowBackend final : public Backend {
public:
    // The window comes first because the renderer needs its GL context. A failure there or in the
    // renderer ends Init with false; a missing icon or missing controller support only logs a
    // warning.
    bool Init(const Options& o, std::string* error) {
        GlWindowOptions wo;
        wo.width = o.width;
        wo.height = o.height;
        // A negative count asks for the automatic choice; zero and above are passed on as they
        // are.
        wo.msaaSamples = o.msaa < 0 ? GlWindowOptions::kAutoMsaa : o.msaa;
        window_ = GlWindow::Create(wo, error);
        if (!window_) return false;
        renderer_ = std::make_unique<Renderer>();
        if (!renderer_->Init(error)) return false;
        sceneRenderer_ = std::make_unique<SceneRenderer>(*renderer_);
        // Gives the first FrameTime a starting point; otherwise it would measure from the clock's
        // epoch.
        last_ = Clock::now();
        device_ = !o.device.empty();
        // Toggling means going fullscreen here only because fullscreen_ is still false.
        if (o.fullscreen) ToggleFullscreen();
        SetIcon(o.iconPath);
        // Controllers plugged in now arrive as added events too.
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) controllers_ = true;
        else Log::Warning(std::string("no game controller support: ") + SDL_GetError());
        return true;
    }

    bool PrefersReducedMotion() const override { return MotionPreference::DesktopPrefersReducedMotion(); }

    // Pads are closed while their subsystem is still up. SDL counts subsystem starts, so the quit
    // is made only if Init's start succeeded.
    ~WindowBackend() override {
        for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad);
        if (controllers_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }

    // Empties SDL's queue into Input, then refits the screen to the window. False means quit, and
    // returns at once with the rest of the queue unread.
    bool PollEvents() override {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            switch (e.type) {
                case SDL_QUIT: return false;
                case SDL_APP_WILLENTERBACKGROUND:
                case SDL_APP_DIDENTERBACKGROUND:
                    background_ = true;
                    Input::LoseFocus();
                    break;
                case SDL_APP_WILLENTERFOREGROUND:
                case SDL_APP_DIDENTERFOREGROUND: background_ = false; break;
                case SDL_WINDOWEVENT:
                    if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) background_ = true;
                    // Losing focus alone only informs Input. Minimising also sets background_,
                    // which is what Paused reports.
                    if (e.window.event == SDL_WINDOWEVENT_MINIMIZED || e.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
                        Input::LoseFocus();
                    if (e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_SHOWN) background_ = false;
                    // What the window showed may be gone: draw the next frame whatever it holds.
                    if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                        e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_SHOWN)
                        renderer_->Invalidate();
                    break;
                case SDL_MOUSEBUTTONDOWN:
                    if (e.button.button == SDL_BUTTON_LEFT) Input::FingerDown(kMouse, ToScreen(e.button.x, e.button.y));
                    break;
                case SDL_MOUSEMOTION:
                    // Motion is passed on with or without a button held, so Input also gets moves
                    // for a finger that is not down.
                    Input::FingerMove(kMouse, ToScreen(e.motion.x, e.motion.y));
                    break;
                case SDL_MOUSEBUTTONUP:
                    if (e.button.button == SDL_BUTTON_LEFT) Input::FingerUp(kMouse, ToScreen(e.button.x, e.button.y));
                    break;
                case SDL_FINGERDOWN:
                case SDL_FINGERMOTION:
                case SDL_FINGERUP: {
                    // Touch screens send mouse events too; keep touches apart.
                    const glm::vec2 p = ToScreenF(e.tfinger.x, e.tfinger.y);
                    // Touch ids start at 1 because 0 is the mouse: SDL's finger 0 becomes 1, and
                    // only the low 16 bits count.
                    const int id = 1 + static_cast<int>(e.tfinger.fingerId & 0xffff);
                    if (e.type == SDL_FINGERDOWN) Input::FingerDown(id, p);
                    else if (e.type == SDL_FINGERMOTION) Input::FingerMove(id, p);
                    else Input::FingerUp(id, p);
                    break;
                }
                case SDL_KEYDOWN:
                    // Auto-repeat is dropped, so a held key is one press.
                    if (e.key.repeat) break;
                    // F11 still goes on to Input as a key after the toggle.
                    if (e.key.keysym.sym == SDLK_F11) ToggleFullscreen();
                    Input::PressKey(KeyOf(e.key.keysym.sym));
                    break;
                case SDL_KEYUP:
                    Input::ReleaseKey(KeyOf(e.key.keysym.sym));
                    break;
                case SDL_CONTROLLERDEVICEADDED:
                    if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which)) {
                        // An added event carries a device index, a removed event an instance id.
                        // The map is keyed by instance id so that the removal below finds its pad.
                        pads_[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad))] = pad;
                        Log::Info(std::string("controller connected: ") + SDL_GameControllerName(pad));
                    }
                    break;
                case SDL_CONTROLLERDEVICEREMOVED:
                    if (auto it = pads_.find(e.cdevice.which); it != pads_.end()) {
                        SDL_GameControllerClose(it->second);
                        pads_.erase(it);
                        // A pad that is gone cannot report its stick returning to the middle, so
                        // the last tilt would otherwise stay in force.
                        Input::SetStick(0);
                        Log::Info("controller disconnected");
                    }
                    break;
                case SDL_CONTROLLERBUTTONDOWN:
                case SDL_CONTROLLERBUTTONUP: {
                    const Key k = PadKeyOf(e.cbutton.button);
                    if (e.type == SDL_CONTROLLERBUTTONDOWN) Input::PressKey(k);
                    else Input::ReleaseKey(k);
                    break;
                }
                case SDL_CONTROLLERAXISMOTION:
                    // Only the left stick's horizontal axis is read. Dividing by 32767 makes full
                    // right exactly 1; full left, -32768, comes out a hair beyond -1.
                    if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) Input::SetStick(e.caxis.value / 32767.0f);
                    break;
                default: break;
            }
        }
        const int w = window_->DrawableWidth(), h = window_->DrawableHeight();
        // Compared on every poll instead of relying on a resize event. The zeros lastW_ and lastH_
        // start with make the first poll set the screen. A simulated phone keeps its own size.
        if (w != lastW_ || h != lastH_) {
            lastW_ = w;
            lastH_ = h;
            if (!device_) Screen::SetWhole(w, h);
        }
        if (device_) {
            // The phone's screen, as large as the window allows, in the middle.
            const float s = std::min(static_cast<float>(w) / Screen::Width(), static_cast<float>(h) / Screen::Height());
            // The smaller ratio wins, so the whole phone fits. A 1000 by 2000 phone in an 800 by
            // 1000 window has ratios 0.8 and 0.5: the box is 500 by 1000, placed at x 150, y 0.
            boxW_ = static_cast<int>(Screen::Width() * s);
            boxH_ = static_cast<int>(Screen::Height() * s);
            boxX_ = (w - boxW_) / 2;
            boxY_ = (h - boxH_) / 2;
            renderer_->SetLetterbox(boxX_, boxY_, boxW_, boxH_, w, h);
        }
        return true;
    }

    // Returns the seconds from the end of the last wait to the end of this one, so drawing and
    // waiting both count. The value is not capped: a long stall comes back as one large step.
    float FrameTime() override {
        // Vsync paces the swap where the driver really has it; where it does
        // not (or claims to and doesn't, as offscreen drivers do) sleep the
        // rest of a 60th of a second, so distance means the same everywhere.
        // A frame that showed nothing new was not swapped: the next one waits
        // up to a tenth of a second, and less if input comes, so a screen at
        // rest costs a few frames a second.
        if (!renderer_->Stats().redrawn) {
            const auto until = last_ + std::chrono::milliseconds(100);
            for (auto now = Clock::now(); now < until; now = Clock::now()) {
                const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - now).count();
                // The null event leaves what arrived in the queue for PollEvents. At least 1 ms is
                // asked for because the cast cuts 0.4 ms to 0, which would make the loop spin.
                if (SDL_WaitEventTimeout(nullptr, static_cast<int>(std::max<long long>(left, 1))) == 1) break;
            }
        }
        // Also applies after an idle wait that input cut short: an event 5 ms after last_ still
        // waits until 16.667 ms. After the full tenth of a second the target has long passed.
        const auto target = last_ + std::chrono::microseconds(16667);
        if (Clock::now() < target) std::this_thread::sleep_until(target);
        const auto now = Clock::now();
        const float dt = std::chrono::duration<float>(now - last_).count();
        // Taken from the real wake-up time, not the target, so a late frame is not made up for by
        // shorter ones.
        last_ = now;
        return dt;
    }

    bool Paused() const override { return background_; }
    void Render(Scene& scene) override { sceneRenderer_->Draw(scene, Width(), Height()); }
    // What the game sees: the window, or the simulated phone's screen.
    // A frame the renderer left as it was needs no swap: the window shows it already.
    void Present() override {
        if (renderer_->Stats().redrawn) window_->Swap();
    }
    bool Screenshot(const std::string& path, std::string* error) override { return renderer_->Screenshot(path, error); }
    int Width() const override { return device_ ? Screen::Width() : window_->DrawableWidth(); }
    int Height() const override { return device_ ? Screen::Height() : window_->DrawableHeight(); }
    int DrawCalls() const override { return sceneRenderer_ ? sceneRenderer_->DrawCalls() : 0; }
    bool Redrawn() const override { return renderer_->Stats().redrawn; }

private:
    using Clock = std::chrono::steady_clock;
    static constexpr int kMouse = 0;

    glm::vec2 ToScreen(int x, int y) const {
        // SDL counts from the top-left in window points; we count pixels from the bottom-left.
        int ww = 1, wh = 1;
        SDL_GetWindowSize(window_->Handle(), &ww, &wh);
        // Points and pixels differ on high-density displays. With 600 points over 1200 pixels in
        // height the factor is 2, and y 100 becomes 1200 - 200 = 1000.
        const float sx = static_cast<float>(window_->DrawableWidth()) / ww;
        const float sy = static_cast<float>(window_->DrawableHeight()) / wh;
        glm::vec2 p(x * sx, window_->DrawableHeight() - y * sy);
        // One factor serves both axes because the box keeps the phone's shape. With a 1000 by 2000
        // phone in a 500 by 1000 box at x 150, pixel (400, 500) becomes (250 * 2, 500 * 2), the
        // phone's centre. Positions on the bars fall outside the phone's range and are not
        // clamped.
        if (device_) {
            // Window pixels to the phone's pixels, through the letterbox.
            p = (p - glm::vec2(boxX_, boxY_)) * (static_cast<float>(Screen::Width()) / boxW_);
        }
        return p;
    }

    // Touch events come normalised to the window.
    glm::vec2 ToScreenF(float nx, float ny) const {
        int ww = 1, wh = 1;
        SDL_GetWindowSize(window_->Handle(), &ww, &wh);
        // Goes through window points, losing fractions, so that the flip and the letterbox are
        // worked out in one place.
        return ToScreen(static_cast<int>(nx * ww), static_cast<int>(ny * wh));
    }

    // Maps by keycode, so letters follow the user's keyboard layout and not the key's position.
    // Anything unlisted becomes None, which PollEvents still passes to Input.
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
            case SDLK_F11: return Key::F11;
            case SDLK_AC_BACK: return Key::Back;
            default: return Key::None;
        }
    }

    // The d-pad shares the arrow keys, while A, B and Start have keys of their own, so the game
    // can tell them from the keyboard.
    static Key PadKeyOf(Uint8 b) {
        switch (b) {
            case SDL_CONTROLLER_BUTTON_A: return Key::PadA;
            case SDL_CONTROLLER_BUTTON_B: return Key::PadB;
            case SDL_CONTROLLER_BUTTON_START: return Key::PadStart;
            case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return Key::Left;
            case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return Key::Right;
            case SDL_CONTROLLER_BUTTON_DPAD_UP: return Key::Up;
            case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return Key::Down;
            default: return Key::None;
        }
    }

    // The desktop kind of fullscreen keeps the display's resolution. The new drawable size is
    // picked up by the check at the end of PollEvents.
    void ToggleFullscreen() {
        fullscreen_ = !fullscreen_;
        if (SDL_SetWindowFullscreen(window_->Handle(), fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
            Log::Warning(std::string("cannot change to fullscreen: ") + SDL_GetError());
    }

    void SetIcon(const std::string& path) {
        if (path.empty()) return;
        int w = 0, h = 0, n = 0;
        // Asking for 4 channels makes each row w * 4 bytes whatever the file holds, as the surface
        // below requires.
        unsigned char* px = stbi_load(path.c_str(), &w, &h, &n, 4);
        if (!px) {
            Log::Warning("no window icon: cannot read " + path);
            return;
        }
        // The surface borrows px without copying it, so the pixels may be freed only after the
        // surface. SDL keeps its own copy for the icon.
        if (SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(px, w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32)) {
            SDL_SetWindowIcon(window_->Handle(), s);
            SDL_FreeSurface(s);
        }
        stbi_image_free(px);
    }

    // Members are destroyed in reverse order: the scene renderer goes before the renderer it
    // refers to, and the window with its GL context after both. Keep this order.
    std::unique_ptr<GlWindow> window_;
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<SceneRenderer> sceneRenderer_;
    Clock::time_point last_;
    bool background_ = false;
    bool device_ = false;
    bool fullscreen_ = false;
    bool controllers_ = false;
    std::map<SDL_JoystickID, SDL_GameController*> pads_;
    // The box starts at 1 by 1 so that ToScreen can divide by its width before the first refit.
    int boxX_ = 0, boxY_ = 0, boxW_ = 1, boxH_ = 1;
    int lastW_ = 0, lastH_ = 0;
};
}  // namespace

// Returns null on failure, with the reason in error. Destroying the half-built backend works
// because no pads or subsystem are recorded yet.
std::unique_ptr<Backend> CreateWindowBackend(const Options& o, std::string* error) {
    auto b = std::make_unique<WindowBackend>();
    if (!b->Init(o, error)) return nullptr;
    return b;
}
