// libFuzzer target for the automation script reader. Refusing a script with
// a message is the reader doing its job; a crash, a sanitizer report or an
// accepted script without its commands is a bug.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/app/Automation.h"
#include "platform/core/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    Log::SetEcho(false);
    const std::string text(reinterpret_cast<const char*>(data), size);
    Automation a;
    std::string error;
    if (!a.LoadText(text, "fuzz.script", &error)) {
        // Every refusal names the script and the line.
        if (error.rfind("fuzz.script:", 0) != 0) std::abort();
        return 0;
    }
    // An accepted script runs against a game that has nothing: every command
    // either passes or fails cleanly, within a bounded number of frames.
    Automation::Hooks h;
    double now = 0;
    h.now = [&now] { return now; };
    h.findButton = [](const std::string&) { return std::optional<glm::vec2>{}; };
    h.isPlaying = [] { return std::optional<bool>{false}; };
    h.isActive = [](const std::string&) { return false; };
    h.dump = [](const std::string&) { return true; };
    h.screenshot = [](const std::string&) { return true; };
    for (int frame = 0; frame < 2000; ++frame) {
        const auto st = a.Step(h);
        if (st != Automation::Status::Running) break;
        now += 60.0;  // a minute a frame: waits and timeouts end soon
    }
    Log::Clear();
    return 0;
}
