// The page: a WebGL 2 canvas, the browser's touch, mouse and key events, and
// the frame loop paced by the browser. The page's script (web/shell.js) sizes
// the canvas, reads the CSS safe-area insets and queues input events; the
// loop takes them once a frame, so nothing calls into the game mid-frame.
#include <GLES3/gl3.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/app/Backend.h"
#include "platform/app/EngineSystems.h"
#include "platform/app/Options.h"
#include "platform/app/SceneRenderer.h"
#include "platform/core/Log.h"
#include "platform/core/Strings.h"
#include "platform/input/Input.h"
#include "platform/render/GpuContext.h"
#include "platform/render/Renderer.h"
#include "platform/screen/Screen.h"

// Gives the browser its turn until its next animation frame. A hidden page
// gets none, so no frames run and no time passes while it is hidden. Returns
// 1 when the page was hidden meanwhile. resting: the last frame showed nothing
// new, so the game waits up to a tenth of a second, or until input comes.
EM_ASYNC_JS(int, gt_web_wait_frame, (int resting), {
    Module.gtWeb.frameEnd();
    const until = performance.now() + (resting ? 100 : 0);
    do {
        await new Promise(resolve => requestAnimationFrame(() => resolve()));
    } while (performance.now() < until && Module.gtWeb.events.length === 0 && !Module.gtWeb.wasHidden);
    Module.gtWeb.frameStart();
    const hidden = Module.gtWeb.wasHidden;
    Module.gtWeb.wasHidden = false;
    return hidden ? 1 : 0;
});

// The next queued input event: 0 none, 1 finger down, 2 move, 3 up, 4 cancel, 5 key.
EM_JS(int, gt_web_next_event, (int* id, float* x, float* y, char* key, int keySize), {
    const e = Module.gtWeb.events.shift();
    if (!e) return 0;
    HEAP32[id >> 2] = e.id;
    HEAPF32[x >> 2] = e.x;
    HEAPF32[y >> 2] = e.y;
    stringToUTF8(e.key || "", key, keySize);
    return e.type;
});

// The canvas in pixels and the safe area (pixels, origin bottom-left); returns
// the layout's generation, which changes on every resize or rotation.
EM_JS(int, gt_web_layout, (int* size, float* safe), {
    const l = Module.gtWeb.layout;
    HEAP32[size >> 2] = l.width;
    HEAP32[(size >> 2) + 1] = l.height;
    HEAP32[(size >> 2) + 2] = l.sideways ? 1 : 0;
    for (let i = 0; i < 4; ++i) HEAPF32[(safe >> 2) + i] = l.safe[i];
    return l.generation;
});

EM_JS(void, gt_web_started, (), { Module.gtWeb.started(); });
// Tells a screen reader what the screen shows: the page's off-screen live region.
EM_JS(void, gt_web_announce, (const char* text, const char* lang), {
    const r = document.getElementById('screen-now');
    if (!r) return;
    r.lang = UTF8ToString(lang);
    r.textContent = UTF8ToString(text);
});
// The browser's (so the system's) wish for less motion.
EM_JS(int, gt_web_reduced_motion, (), {
    return window.matchMedia && window.matchMedia('(prefers-reduced-motion: reduce)').matches ? 1 : 0;
});
EM_JS(void, gt_web_ended, (), { Module.gtWeb.ended(); });

// The page (and its browser test) may ask what the screen shows: the names of
// the buttons to locate, as JSON, or null when nothing is asked.
EM_JS(char*, gt_web_state_wanted, (), {
    const w = Module.gtWeb.stateWanted;
    if (w === null) return 0;
    Module.gtWeb.stateWanted = null;
    return stringToNewUTF8(JSON.stringify(w));
});
EM_JS(void, gt_web_put_state, (const char* json), { Module.gtWeb.state = JSON.parse(UTF8ToString(json)); });

namespace {
class WebBackend final : public Backend {
public:
    bool Init(std::string* error) {
        EmscriptenWebGLContextAttributes a;
        emscripten_webgl_init_context_attributes(&a);
        a.majorVersion = 2;
        a.minorVersion = 0;
        a.alpha = false;
        a.depth = true;
        a.stencil = true;
        // High-density screens hide the jaggies; elsewhere the browser smooths them.
        a.antialias = emscripten_get_device_pixel_ratio() < 2.0;
        context_ = emscripten_webgl_create_context("#canvas", &a);
        if (context_ <= 0) {
            *error = "this browser gives no WebGL 2 context (error " + std::to_string(context_) + ")";
            return false;
        }
        emscripten_webgl_make_context_current(context_);
        GpuContext::Opened();
        Log::Info(std::string("WebGL 2: ") + reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
        UpdateLayout();
        renderer_ = std::make_unique<Renderer>();
        if (!renderer_->Init(error)) return false;
        sceneRenderer_ = std::make_unique<SceneRenderer>(*renderer_);
        last_ = emscripten_get_now();
        return true;
    }

    ~WebBackend() override {
        // The game was quit: the page offers to start it again.
        gt_web_ended();
        sceneRenderer_.reset();
        renderer_.reset();
        if (context_ > 0) {
            GpuContext::Closed();
            emscripten_webgl_destroy_context(context_);
        }
    }

    bool PollEvents() override {
        if (!started_) {
            // The first frame is drawn: the page takes its loading screen away.
            if (frames_++ == 1) {
                gt_web_started();
                started_ = true;
            }
        }
        if (gt_web_wait_frame(renderer_->Stats().redrawn ? 0 : 1)) {
            // Back from hidden: the time away is not game time, and the game
            // comes back paused, as an app does from the background.
            last_ = emscripten_get_now();
            Input::LoseFocus();
        }
        int id = 0;
        float x = 0, y = 0;
        char key[32];
        for (int type; (type = gt_web_next_event(&id, &x, &y, key, sizeof key)) != 0;) {
            const glm::vec2 p(x, y);
            switch (type) {
                case 1: Input::FingerDown(id, p); break;
                case 2: Input::FingerMove(id, p); break;
                case 3: Input::FingerUp(id, p); break;
                case 4: Input::FingerUp(id, p, true); break;
                case 5: Input::PressKey(Input::KeyFromName(key)); break;
                default: break;
            }
        }
        PollGamepads();
        UpdateLayout();
        AnswerState();
        return true;
    }

    float FrameTime() override {
        const double now = emscripten_get_now();
        const float dt = static_cast<float>((now - last_) / 1000.0);
        last_ = now;
        return dt;
    }

    void Render(Scene& scene) override {
        scene_ = &scene;
        sceneRenderer_->Draw(scene, width_, height_);
        // A few times a second is soon enough for a screen reader.
        if (++announceFrame_ % 10 == 0) {
            const EngineSystems::ScreenSummary s = EngineSystems::SummarizeScreen(scene);
            if (s.key != announced_) {
                announced_ = s.key;
                gt_web_announce(s.text.c_str(), Strings::Language().c_str());
            }
        }
    }
    bool Screenshot(const std::string& path, std::string* error) override { return renderer_->Screenshot(path, error); }
    int Width() const override { return width_; }
    int Height() const override { return height_; }
    bool PrefersReducedMotion() const override { return gt_web_reduced_motion() != 0; }
    int DrawCalls() const override { return sceneRenderer_ ? sceneRenderer_->DrawCalls() : 0; }
    bool Redrawn() const override { return renderer_->Stats().redrawn; }

private:
    // Game controllers through the browser's Gamepad API, in its standard
    // layout, as the desktop reads them: the left stick steers, the d-pad and
    // A, B and Start are keys. The browser is sampled once a frame; a button
    // counts on any pad, and a press or a release is one key event.
    void PollGamepads() {
        if (emscripten_sample_gamepad_data() != EMSCRIPTEN_RESULT_SUCCESS) return;
        // Standard layout: 0 A, 1 B, 9 Start, 12-15 the d-pad's up, down, left, right.
        static constexpr std::array<std::pair<int, Key>, 7> kButtons = {{{0, Key::PadA}, {1, Key::PadB},
            {9, Key::PadStart}, {12, Key::Up}, {13, Key::Down}, {14, Key::Left}, {15, Key::Right}}};
        std::array<bool, kButtons.size()> down{};
        float stick = 0.0f;
        const int pads = emscripten_get_num_gamepads();
        for (int i = 0; i < pads; ++i) {
            EmscriptenGamepadEvent g;
            if (emscripten_get_gamepad_status(i, &g) != EMSCRIPTEN_RESULT_SUCCESS || !g.connected) continue;
            for (std::size_t b = 0; b < kButtons.size(); ++b)
                if (kButtons[b].first < g.numButtons && g.digitalButton[kButtons[b].first]) down[b] = true;
            if (g.numAxes > 0 && std::abs(g.axis[0]) > std::abs(stick)) stick = static_cast<float>(g.axis[0]);
        }
        for (std::size_t b = 0; b < kButtons.size(); ++b) {
            if (down[b] == padDown_[b]) continue;
            if (down[b]) Input::PressKey(kButtons[b].second);
            else Input::ReleaseKey(kButtons[b].second);
            padDown_[b] = down[b];
        }
        if (stick != padStick_) {
            Input::SetStick(stick);
            padStick_ = stick;
        }
    }

    // The state the automation dump gives about the screen, plus where the
    // asked-for buttons are (screen pixels, origin bottom-left) and how many
    // warnings and errors the log holds.
    void AnswerState() {
        char* asked = gt_web_state_wanted();
        if (!asked) return;
        nlohmann::json want = nlohmann::json::parse(asked, nullptr, false);
        std::free(asked);
        nlohmann::json d;
        d["screen"] = {width_, height_};
        const ScreenRect safe = Screen::SafeArea();
        d["safeArea"] = {safe.x, safe.y, safe.width, safe.height};
        d["find"] = nlohmann::json::object();
        if (scene_) {
            EngineSystems::FillUiDump(*scene_, d);
            if (want.is_array())
                for (const auto& t : want) {
                    if (!t.is_string()) continue;
                    const auto p = EngineSystems::FindButton(*scene_, t.get<std::string>());
                    d["find"][t.get<std::string>()] = p ? nlohmann::json{p->x, p->y} : nlohmann::json();
                }
        }
        nlohmann::json problems = nlohmann::json::array();
        for (const auto& l : Log::Lines())
            if (l.level != LogLevel::Info) problems.push_back(std::string(Log::LevelName(l.level)) + ": " + l.text);
        d["problems"] = problems;
        gt_web_put_state(d.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace).c_str());
    }

    void UpdateLayout() {
        int size[3] = {0, 0, 0};
        float safe[4] = {0, 0, 0, 0};
        const int generation = gt_web_layout(size, safe);
        if (generation != generation_) {
            generation_ = generation;
            width_ = size[0] > 0 ? size[0] : 1;
            height_ = size[1] > 0 ? size[1] : 1;
            safe_ = {safe[0], safe[1], safe[2], safe[3]};
            Screen::PhoneSideways(size[2] != 0);
        }
        // The app sets the whole window as the screen at start-up; the page's cut-outs win.
        if (Screen::Width() != width_ || Screen::Height() != height_ || !(Screen::SafeArea() == safe_))
            Screen::Set(width_, height_, safe_);
    }

    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context_ = 0;
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<SceneRenderer> sceneRenderer_;
    double last_ = 0;
    int width_ = 1, height_ = 1;
    ScreenRect safe_{0, 0, 1, 1};
    int generation_ = -1;
    Scene* scene_ = nullptr;  // the one scene, from the frame loop's first render on
    unsigned announceFrame_ = 0;
    std::string announced_;  // the key of the screen last told to the live region
    int frames_ = 0;
    bool started_ = false;
    std::array<bool, 7> padDown_{};
    float padStick_ = 0.0f;
};
}  // namespace

// The page has one window: the canvas.
std::unique_ptr<Backend> CreateWindowBackend(const Options&, std::string* error) {
    auto b = std::make_unique<WebBackend>();
    if (!b->Init(error)) return nullptr;
    return b;
}
