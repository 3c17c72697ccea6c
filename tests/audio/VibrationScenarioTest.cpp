// What the hand feels in a run: a short tick on an obstacle, a long buzz on a
// loss, a pattern on the hole and another on the win, each through the
// device's vibration (the silent device records and logs them) and none at
// all with the Vibration setting off.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "ui/UiDriver.h"

namespace {
// The names of the patterns vibrated since the events were last cleared.
std::vector<std::string> Buzzes() {
    std::vector<std::string> out;
    for (const AudioEvent& e : Audio::Device().Events())
        if (e.action == "vibrate" && !e.clip.empty()) out.push_back(e.clip);
    return out;
}

struct BuzzCase {
    const char* name;
    bool vibrationOn;
    friend void PrintTo(const BuzzCase& c, std::ostream* os) { *os << "vibration " << c.name; }
};

class RunVibrations : public ::testing::TestWithParam<BuzzCase> {};

TEST_P(RunVibrations, HitLossHoleAndWinEachHaveTheirPatternUnlessSwitchedOff) {
    UiDriver d;
    // Earth 7 has obstacles and traps; the tutorial was seen long ago.
    d.Open();
    Prefs::SetInt(PrefKeys::FirstRun, 1);
    Prefs::SetString(PrefKeys::LatestBiome, "Earth");
    Prefs::SetInt(PrefKeys::LatestLevel, 6);
    d.Load();
    Audio::VibrationOn(GetParam().vibrationOn);
    const std::vector<std::string> none;
    auto expect = [&](std::vector<std::string> want, const char* what) {
        EXPECT_EQ(Buzzes(), GetParam().vibrationOn ? want : none) << what;
        Audio::Device().ClearEvents();
    };
    d.StartRun();
    Audio::Device().ClearEvents();
    d.RollOnto("Obstacle");
    expect({"Hit"}, "an obstacle");
    d.LoseRun();
    expect({"Lose"}, "a loss");
    d.Tap("Replay");
    d.Seconds(1.5f);
    Audio::Device().ClearEvents();
    d.WinRun();
    expect({"Hole", "Win"}, "the hole, then the passed panel");
    EXPECT_EQ(Log::Contains(LogLevel::Info, "vibrate Win [60 80 60 80 180] (no haptic device)"), GetParam().vibrationOn);
    Audio::VibrationOn(true);
}

INSTANTIATE_TEST_SUITE_P(Vibration, RunVibrations,
                         ::testing::Values(BuzzCase{"on", true}, BuzzCase{"off", false}),
                         [](const auto& info) { return std::string(info.param.name); });
}  // namespace
