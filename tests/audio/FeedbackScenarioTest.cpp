// Feedback in the hand and the ear. Vibration: a short tick on an obstacle, a
// long buzz on a loss, a pattern on the hole and another on the win, each
// through the device (the silent device records and logs them) and none with
// the Vibration setting off. Music: paused with the game, ducked under an
// advertisement.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/SoundManager.h"
#include "platform/ads/AdService.h"
#include "platform/audio/AudioSource.h"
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
    StoreResumePoint("Earth", 6);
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

// ---- the music ----------------------------------------------------------------

namespace {
AudioSource* MusicSource() {
    SoundManager* s = SoundManager::Instance();
    if (!s) return nullptr;
    for (const Sound& sound : s->Sounds())
        if (sound.name == "Music") return sound.source.Get();
    return nullptr;
}
}  // namespace

TEST(Music, HoldsStillWhileThePauseLastsAndIsDuckedUnderAnAdvertisement) {
    UiDriver d;
    d.Launch();
    AudioSource* music = MusicSource();
    ASSERT_NE(music, nullptr);
    ASSERT_TRUE(music->IsPlaying());
    const float full = music->Volume();
    d.StartRun();
    ASSERT_TRUE(d.Tap("Pause"));
    EXPECT_TRUE(music->IsPaused()) << "paused with the game";
    ASSERT_TRUE(d.Tap("Resume"));
    EXPECT_TRUE(music->IsPlaying());
    EXPECT_FALSE(music->IsPaused());

    ASSERT_TRUE(d.Tap("Pause"));
    ASSERT_TRUE(d.Tap("Menu"));
    d.Seconds(1);
    EXPECT_TRUE(music->IsPlaying()) << "back in the menu the music goes on";
    ASSERT_TRUE(d.Tap("Shield"));
    ASSERT_TRUE(AdService::Get().Covering());
    EXPECT_FLOAT_EQ(music->Volume(), full * SoundManager::kDuck);
    EXPECT_TRUE(music->IsPlaying());
    const auto skip = AdService::Get().FindButton("Skip");
    ASSERT_TRUE(skip.has_value());
    AdService::Get().Tap(*skip);
    d.Frames(2);
    EXPECT_FLOAT_EQ(music->Volume(), full) << "back to its level once the advertisement ends";
}
