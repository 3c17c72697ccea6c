// A game controller plugged in while the game runs, through SDL's own
// virtual controller under the offscreen video driver: the window opens it
// when it arrives, turns its buttons and stick into the game's input, and
// lets it go when it is pulled out.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/app/Backend.h"
#include "platform/app/Options.h"
#include "platform/input/Input.h"

std::unique_ptr<Backend> CreateWindowBackend(const Options& o, std::string* error);

namespace {
struct VirtualPad {
    int index = -1;
    SDL_Joystick* joystick = nullptr;
    VirtualPad() {
        SDL_VirtualJoystickDesc desc;
        SDL_zero(desc);
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        index = SDL_JoystickAttachVirtualEx(&desc);
        if (index >= 0) joystick = SDL_JoystickOpen(index);
    }
    ~VirtualPad() { Unplug(); }
    void Unplug() {
        if (joystick) SDL_JoystickClose(joystick);
        joystick = nullptr;
        if (index >= 0) SDL_JoystickDetachVirtual(index);
        index = -1;
    }
};
}  // namespace

TEST(Controller, PluggedInWhilePlayingItPressesSteersAndLetsGo) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    // An offscreen window never has the focus, and SDL holds controller
    // events back from a window without it.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    Options o;
    o.width = 270;
    o.height = 480;
    std::string error;
    auto backend = CreateWindowBackend(o, &error);
    if (!backend) GTEST_SKIP() << "no window here: " << error;
    Input::Reset();
    backend->PollEvents();

    auto pad = std::make_unique<VirtualPad>();
    ASSERT_NE(pad->joystick, nullptr) << SDL_GetError();
    backend->PollEvents();  // the arrival: the window opens it

    const struct {
        SDL_GameControllerButton button;
        Key key;
    } buttons[] = {{SDL_CONTROLLER_BUTTON_A, Key::PadA},
                   {SDL_CONTROLLER_BUTTON_B, Key::PadB},
                   {SDL_CONTROLLER_BUTTON_START, Key::PadStart},
                   {SDL_CONTROLLER_BUTTON_DPAD_UP, Key::Up},
                   {SDL_CONTROLLER_BUTTON_DPAD_LEFT, Key::Left}};
    for (const auto& b : buttons) {
        SDL_JoystickSetVirtualButton(pad->joystick, b.button, 1);
        backend->PollEvents();
        Input::BeginFrame();
        EXPECT_TRUE(Input::GetKeyDown(b.key)) << SDL_GameControllerGetStringForButton(b.button);
        SDL_JoystickSetVirtualButton(pad->joystick, b.button, 0);
        backend->PollEvents();
        Input::BeginFrame();
        EXPECT_FALSE(Input::GetKey(b.key)) << SDL_GameControllerGetStringForButton(b.button);
    }

    SDL_JoystickSetVirtualAxis(pad->joystick, SDL_CONTROLLER_AXIS_LEFTX, -32768);
    backend->PollEvents();
    Input::BeginFrame();
    EXPECT_FLOAT_EQ(Input::Steer(), -1.0f);

    // Pulled out with the stick pushed: the steering stops with it.
    pad->Unplug();
    backend->PollEvents();
    Input::BeginFrame();
    EXPECT_FLOAT_EQ(Input::Steer(), 0.0f);

    // And one plugged in later works as well.
    pad = std::make_unique<VirtualPad>();
    ASSERT_NE(pad->joystick, nullptr) << SDL_GetError();
    backend->PollEvents();
    SDL_JoystickSetVirtualButton(pad->joystick, SDL_CONTROLLER_BUTTON_START, 1);
    backend->PollEvents();
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetKeyDown(Key::PadStart));
    pad.reset();
    backend.reset();
}
