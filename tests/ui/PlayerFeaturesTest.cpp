// Pause, settings, records, keys and a controller, and the messages, on the
// real scene: driven by taps, keys and a simulated controller (the same
// Input calls the window makes for SDL's controller events).
#include <cmath>
#include <fstream>
#include <functional>

#include "audio/SoundManager.h"
#include "gameplay/PlanetControl.h"
#include "persistence/Records.h"
#include "platform/ads/AdService.h"
#include "platform/app/ResourceLoaders.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Pause.h"
#include "platform/core/Strings.h"
#include "platform/core/Time.h"
#include "platform/io/File.h"
#include "platform/ui/Slider.h"
#include "ui/ProgressTransfer.h"
#include "ui/UiDriver.h"

using namespace ui_paths;

namespace {
const std::string kPaused = "Canvas/Paused";
const std::string kSettings = "Canvas/Settings";
const std::string kMessage = "Canvas/Message";
const std::string kMessageText = "Canvas/Message/Text";
const std::string kNewBest = "Canvas/Level Passed/Card/New Best";
const std::string kMusicSlider = "Canvas/Settings/Card/Music Row/Slider";
const std::string kEffectsSlider = "Canvas/Settings/Card/Effects Row/Slider";
const std::string kVibrationLabel = "Canvas/Settings/Card/Vibration Row/Vibration/Label";

// A key (or controller button) pressed and let go before the next frame.
void Press(Key k) {
    // Both calls come before any frame is stepped, so a press shorter than a frame must still
    // count. Nothing has reacted when this returns: step at least one frame with d.Frames before
    // checking the effect.
    Input::PressKey(k);
    Input::ReleaseKey(k);
}

const std::string kPassedRecords = "Canvas/Level Passed/Card/Records";
// The level here is the number on the grid, counted from 1, while Records counts from 0:
// BestRow(1) goes with Records::Of("Earth", 0).
std::string BestRow(int level) { return kLevels + std::to_string(level) + "/Best"; }

// Counts the gold stars that are shown, not the stored record, so a test can hold the grid against
// Records. Takes the grid's number, from 1, and gives 0 to 3.
int GoldStars(UiDriver& d, int level) {
    int n = 0;
    for (int k = 1; k <= 3; ++k)
        if (d.Shown(kLevels + std::to_string(level) + "/Record/Star " + std::to_string(k) + "/Gold")) ++n;
    return n;
}

int Vibrations() {
    int n = 0;
    // The comparison adds 1 for a vibrate event and 0 for another, so this counts what the audio
    // device was asked to do. The Vibration setting itself is not looked at.
    for (const AudioEvent& e : Audio::Device().Events()) n += e.action == "vibrate";
    return n;
}
}  // namespace

// Each test starts from a fresh launch with the tutorial put away, on the main menu. Tests that
// need a relaunch call d.Launch() again on the same driver and find what was stored before it.
class PlayerFeatures : public ::testing::Test {
protected:
    void SetUp() override {
        d.Launch();
        d.DismissTutorial();
    }
    // One second of rolling is enough to give a distance above 0 while the run is still going.
    // Tests that compare distances use a longer run of 1.6 s against this one.
    void Run() { d.StartRun(1.0f); }
    UiDriver d;
};

// ---- pause ------------------------------------------------------------------

struct PauseWay {
    const char* name;
    // Only triggers the pause; the test steps the one frame in which a key or a lost focus takes
    // effect.
    std::function<void(UiDriver&)> in;
    // Has to step any frame it needs by itself, because the test checks that the pause is over as
    // soon as this returns. That is why the key versions end with d.Frames(1) and the tap does
    // not.
    std::function<void(UiDriver&)> out;
    friend void PrintTo(const PauseWay& c, std::ostream* os) { *os << c.name; }
};

class PauseWays : public PlayerFeatures, public ::testing::WithParamInterface<PauseWay> {};

TEST_P(PauseWays, StopTheRunAndResumeExactlyWhereItStopped) {
    Run();
    ASSERT_TRUE(d.Game().IsPlaying());
    // The pause has to be complete one frame after the trigger, flag and panel both, whichever way
    // it was asked for.
    GetParam().in(d);
    d.Frames(1);
    ASSERT_TRUE(Pause::Active());
    ASSERT_TRUE(d.Shown(kPaused));

    // Two seconds later nothing has moved: no distance, no game time, no ball.
    const float distance = d.Pc().Distance();
    const double now = Time::Now();
    const glm::vec3 ball = d.Ball().GetTransform().Position();
    d.Seconds(2.0f);
    // Compared exactly, without a tolerance: a paused run must not advance by even one small step,
    // and 120 frames of small steps would show here.
    EXPECT_EQ(d.Pc().Distance(), distance);
    EXPECT_EQ(Time::Now(), now);
    EXPECT_EQ(d.Ball().GetTransform().Position(), ball);

    GetParam().out(d);
    EXPECT_FALSE(Pause::Active());
    EXPECT_FALSE(d.Shown(kPaused));
    // The next frame is one frame, not the two seconds of the pause piled up.
    const double resumed = Time::Now();
    d.Frames(1);
    // One frame at 60 a second is about 0.0167 s. If the pause had been counted in, the difference
    // would be a little over 2 s.
    EXPECT_NEAR(Time::Now() - resumed, 1.0 / 60.0, 1e-6);
    d.Seconds(0.5f);
    EXPECT_GT(d.Pc().Distance(), distance);
    EXPECT_TRUE(d.Game().IsPlaying());
}

INSTANTIATE_TEST_SUITE_P(
    InAndOut, PauseWays,
    ::testing::Values(
        PauseWay{"HudButtonThenResume", [](UiDriver& d) { d.Tap("Pause"); }, [](UiDriver& d) { d.Tap("Resume"); }},
        PauseWay{"EscapeTwice", [](UiDriver&) { Press(Key::Escape); },
                 [](UiDriver& d) {
                     Press(Key::Escape);
                     d.Frames(1);
                 }},
        PauseWay{"BackKeyTwice", [](UiDriver&) { Press(Key::Back); },
                 [](UiDriver& d) {
                     Press(Key::Back);
                     d.Frames(1);
                 }},
        PauseWay{"ControllerStartTwice", [](UiDriver&) { Press(Key::PadStart); },
                 [](UiDriver& d) {
                     Press(Key::PadStart);
                     d.Frames(1);
                 }},
        PauseWay{"FocusLostThenControllerB", [](UiDriver&) { Input::LoseFocus(); },
                 [](UiDriver& d) {
                     Press(Key::PadB);
                     d.Frames(1);
                 }},
        // The panel opens with Resume focused, so A resumes.
        PauseWay{"EscapeThenControllerA", [](UiDriver&) { Press(Key::Escape); },
                 [](UiDriver& d) {
                     Press(Key::PadA);
                     d.Frames(1);
                 }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayerFeatures, LosingTheFocusAgainKeepsTheGamePaused) {
    Run();
    Input::LoseFocus();
    d.Frames(1);
    // Escape pauses and resumes in turn, but losing the focus may only pause. If it switched back
    // and forth, this second loss would set the game going while nobody is looking at it.
    Input::LoseFocus();
    d.Frames(1);
    EXPECT_TRUE(Pause::Active());
    EXPECT_TRUE(d.Shown(kPaused));
}

TEST_F(PlayerFeatures, RestartBeginsTheLevelAgainAndMenuLeavesTheRun) {
    Run();
    const float before = d.Pc().Distance();
    ASSERT_GT(before, 0.0f);
    d.Tap("Pause");
    d.Tap("Restart");
    EXPECT_FALSE(Pause::Active());
    // The first run's second of rolling is in before, so a restart that kept the old distance
    // would read at least as much.
    EXPECT_LT(d.Pc().Distance(), before);
    // Longer than the delay between a start and the ball rolling, which later tests allow 1.3 s
    // for.
    d.Seconds(1.5f);
    EXPECT_TRUE(d.Game().IsPlaying());

    d.Tap("Pause");
    d.Tap("Menu");
    // Gives anything the run left pending time to act, so the checks below see a run that stays
    // ended and a HUD that stays hidden.
    d.Seconds(0.6f);
    EXPECT_FALSE(Pause::Active());
    EXPECT_FALSE(d.Game().IsPlaying());
    EXPECT_TRUE(d.Shown(kMainMenu));
    EXPECT_FALSE(d.Shown(kGameplay));
}

TEST_F(PlayerFeatures, PausedInTheStartDelayRestartOnlyGoesOn) {
    d.Tap("Play");
    // Ten frames are about 0.17 s, well inside the start delay. The next check proves it, since a
    // pause during play would test something else.
    d.Frames(10);
    ASSERT_FALSE(d.Game().IsPlaying());
    d.Tap("Pause");
    ASSERT_TRUE(Pause::Active());
    d.Tap("Restart");
    EXPECT_FALSE(Pause::Active());
    // Counted from the Restart. The run must be rolling by then even though the delay was
    // interrupted by the pause.
    d.Seconds(1.3f);
    EXPECT_TRUE(d.Game().IsPlaying());
    // One start only: the run goes on without a second delay stopping it.
    const float at = d.Pc().Distance();
    d.Seconds(1.0f);
    EXPECT_GT(d.Pc().Distance(), at);
    EXPECT_TRUE(d.Game().IsPlaying());
}

TEST_F(PlayerFeatures, NoPauseOutsideARunWhereEscapeGoesBackAScreen) {
    d.Tap("Levels");
    d.Tap("Earth");
    ASSERT_TRUE(d.Shown(kLevelMenu));
    // Two steps back, one by key and one by controller: the level grid to the worlds, then the
    // worlds to the main menu. Each press must move one screen, not two.
    Press(Key::Escape);
    d.Frames(2);
    EXPECT_FALSE(Pause::Active());
    EXPECT_TRUE(d.Shown(kBiomeMenu));
    Press(Key::PadB);
    d.Frames(2);
    EXPECT_TRUE(d.Shown(kMainMenu));
    // On the main menu there is nowhere further back.
    Press(Key::Escape);
    d.Frames(2);
    EXPECT_TRUE(d.Shown(kMainMenu));
    EXPECT_FALSE(Pause::Active());
}

TEST_F(PlayerFeatures, AResultPanelIsNotPaused) {
    Run();
    d.WinRun();
    // Makes sure the card is up before Escape is pressed. Pressed while the run still played,
    // Escape would rightly pause and the test would fail for the wrong reason.
    ASSERT_TRUE(d.Shown(kPassed));
    Press(Key::Escape);
    d.Frames(2);
    EXPECT_FALSE(Pause::Active());
    EXPECT_FALSE(d.Shown(kPaused));
}

// ---- settings ---------------------------------------------------------------

TEST_F(PlayerFeatures, SettingsAreKeptAcrossARelaunchAndAppliedAtOnce) {
    d.Tap("Settings");
    ASSERT_TRUE(d.Shown(kSettings));
    // A finger at 30 % of the music track; the effects slider walked down with the keys.
    const Rect music = d.At(kMusicSlider)->GetComponent<RectTransform>()->ScreenRect();
    // The point is worked out from the slider's rectangle on screen, so the test holds at any
    // window size. The tolerance of 0.02 leaves room for where the touch falls on the track.
    d.TapAt({music.min.x + 0.3f * music.Width(), music.Center().y});
    EXPECT_NEAR(Prefs::GetFloat(PrefKeys::MusicVolume), 0.3f, 0.02f);
    d.Ui().SetFocus(d.At(kEffectsSlider));
    // Each press is let go and given its own frame, so four presses are four separate steps and
    // not one held key.
    for (int i = 0; i < 4; ++i) {
        Press(Key::Left);
        d.Frames(1);
    }
    EXPECT_NEAR(Prefs::GetFloat(PrefKeys::EffectsVolume), 0.6f, 1e-4f);
    d.Tap("Vibration");
    EXPECT_EQ(Prefs::GetInt(PrefKeys::Vibration), 0);
    EXPECT_EQ(d.Text(kVibrationLabel), "Off");
    d.Tap("Done");
    d.Tap("Sound");
    EXPECT_EQ(Prefs::GetInt(PrefKeys::SoundMuted), 1);

    // Applied now: each source at its volume times the music or effects volume.
    for (const Sound& s : SoundManager::Instance()->Sounds())
        EXPECT_NEAR(s.source->Volume(), s.volume * (s.loop ? 0.3f : 0.6f), 0.02f) << s.name;

    d.Launch();
    // Fetched again after the relaunch, so that the loops below read the sounds of this launch and
    // not a pointer from the one before.
    SoundManager* sm = SoundManager::Instance();
    ASSERT_NE(sm, nullptr);
    for (const Sound& s : sm->Sounds()) {
        // Looping sounds follow the music volume and the others the effects volume. A loop with
        // its own volume of 0.5 plays at 0.5 x 0.3 = 0.15, an effect of 0.5 at 0.5 x 0.6 = 0.3.
        // The volume is set even though the sound is muted, so unmuting needs no further step.
        EXPECT_NEAR(s.source->Volume(), s.volume * (s.loop ? 0.3f : 0.6f), 0.02f) << s.name;
        EXPECT_TRUE(s.source->Mute()) << s.name;
    }
    EXPECT_EQ(Vibrations(), 0);  // restoring the mute does not vibrate
    EXPECT_FALSE(Audio::VibrationOn());
    // The slider holds the stored value before Settings has been opened in this launch. Left at a
    // default, it would show something other than what is heard.
    EXPECT_NEAR(d.At(kMusicSlider)->GetComponent<Slider>()->Value(), 0.3f, 0.02f);

    // The sound button keeps its behaviour: it unmutes; with vibration off it does not vibrate.
    d.Tap("Sound");
    for (const Sound& s : sm->Sounds()) EXPECT_FALSE(s.source->Mute()) << s.name;
    EXPECT_EQ(Vibrations(), 0);
    EXPECT_EQ(Prefs::GetInt(PrefKeys::SoundMuted), 0);
}

TEST_F(PlayerFeatures, OutOfRangeStoredVolumesAreHeldInside) {
    // Both values are stored before the launch that reads them. 7 must act as 1, so loops play at
    // their own volume and no louder, and -1 must act as 0, so effects are silent.
    Prefs::SetFloat(PrefKeys::MusicVolume, 7.0f);
    Prefs::SetFloat(PrefKeys::EffectsVolume, -1.0f);
    d.Launch();
    for (const Sound& s : SoundManager::Instance()->Sounds())
        EXPECT_NEAR(s.source->Volume(), s.loop ? s.volume : 0.0f, 1e-5f) << s.name;
}

// ---- records ----------------------------------------------------------------

// The grid shows the records of the world it shows: another world's level 1
// is not gold because Earth's is.
TEST_F(PlayerFeatures, TheGridShowsTheRecordsOfTheWorldItShows) {
    Run();
    d.WinRun();
    ASSERT_GE(Records::Of("Earth", 0).stars, 1);
    d.Tap("Menu");
    d.Seconds(0.5f);
    // The stored points must be written between Open and Load, because loading the scene is what
    // reads them. The last one written names the current world, so Earth comes after Desert.
    d.Close();
    d.Open();
    StoreResumePoint("Desert", 0);  // bought, never won
    StoreResumePoint("Earth", 1);   // and Earth the current world again
    d.Load();
    d.Tap("Levels");
    d.Tap("Desert");
    EXPECT_EQ(GoldStars(d, 1), 0) << "Desert's grid with Earth's stars";
    EXPECT_FALSE(d.Shown(BestRow(1)));
    d.Tap("Back");
    d.Tap("Earth");
    // Held against the stored record and not a fixed number, because how many stars the win gives
    // is not what this test is about.
    EXPECT_EQ(GoldStars(d, 1), Records::Of("Earth", 0).stars);
}

TEST_F(PlayerFeatures, TheGridShowsTheBestStarsAndThePanelANewBest) {
    Run();
    d.WinRun();
    ASSERT_TRUE(d.Shown(kPassed));
    const Records::Level rec = Records::Of("Earth", 0);
    ASSERT_GE(rec.stars, 1);
    ASSERT_GT(rec.distance, 0);
    // The rest of the test leans on a win without coins: the card's text ends in 0, and later a
    // new best for 0 coins is possible only once the coins record is gone.
    ASSERT_EQ(rec.coins, 0);
    EXPECT_TRUE(d.Shown(kNewBest));
    char metres[32];
    // One decimal, as the card and the grid print it. The text is kept to be compared again after
    // the relaunch at the end.
    std::snprintf(metres, sizeof metres, "%.1f", static_cast<double>(rec.distance));
    EXPECT_EQ(d.Text(kPassedRecords), "Best: " + std::string(metres) + " m   Most coins: 0");
    d.Tap("Menu");
    d.Seconds(0.5f);
    d.Tap("Levels");
    d.Tap("Earth");
    EXPECT_EQ(GoldStars(d, 1), rec.stars);
    EXPECT_EQ(GoldStars(d, 2), 0);
    EXPECT_TRUE(d.Shown(BestRow(1)));
    EXPECT_EQ(d.Text(BestRow(1) + "/Distance"), std::string(metres) + " m");
    EXPECT_EQ(d.Text(BestRow(1) + "/Coins"), "0");
    EXPECT_FALSE(d.Shown(BestRow(2)));  // never won: no records

    // The same stars over more metres and no more coins are no new best, and
    // keep the records; after a relaunch the grid still shows them.
    d.Tap("1");
    // Rolls 1.6 s where the first run rolled 1 s. Fewer metres are the better record, so this
    // longer win must leave the distance as it was.
    d.StartRun(1.6f);
    d.WinRun();
    ASSERT_TRUE(d.Shown(kPassed));
    EXPECT_FALSE(d.Shown(kNewBest));
    EXPECT_EQ(Records::Of("Earth", 0).distance, rec.distance);

    // A record beaten alone is a new best too: here the coins, once their record is gone.
    Prefs::SetString(std::string(PrefKeys::MostCoinsPrefix) + "Earth", "");
    d.Tap("Replay");
    // Replay begins with the start delay: 1.3 s for that, then 1.6 s of rolling as in the last
    // run. The distance is again no record, so the coins alone can bring up the new best.
    d.Seconds(1.3f + 1.6f);
    d.WinRun();
    ASSERT_TRUE(d.Shown(kPassed));
    EXPECT_TRUE(d.Shown(kNewBest));
    // 0 coins beat a missing record, which reads as -1. With 0 standing for none, this win would
    // not have counted.
    EXPECT_EQ(Records::Of("Earth", 0).coins, 0);

    d.Launch();
    d.Tap("Levels");
    d.Tap("Earth");
    EXPECT_EQ(GoldStars(d, 1), rec.stars);
    EXPECT_EQ(d.Text(BestRow(1) + "/Distance"), std::string(metres) + " m");
}

TEST(Records, KeepTheBestAndReadDamageAsNone) {
    GameWorld w;
    EXPECT_EQ(Records::BestStars("Candy", 4), 0);
    EXPECT_TRUE(Records::Submit("Candy", 4, 2));
    // A record is beaten only by more: after 2 stars, 1 and another 2 are refused and 3 is taken.
    EXPECT_FALSE(Records::Submit("Candy", 4, 1));
    EXPECT_FALSE(Records::Submit("Candy", 4, 2));
    EXPECT_TRUE(Records::Submit("Candy", 4, 3));
    EXPECT_EQ(Records::BestStars("Candy", 4), 3);
    EXPECT_EQ(Records::BestStars("Candy", 3), 0);
    EXPECT_EQ(Records::BestStars("Earth", 4), 0);
    // Index 9 is outside the levels, so even three stars are refused. A win with 0 stars, on the
    // next line, is no record either, though its level is valid.
    EXPECT_FALSE(Records::Submit("Candy", 9, 3));
    EXPECT_FALSE(Records::Submit("Candy", 0, 0));
    Prefs::SetString(std::string(PrefKeys::BestStarsPrefix) + "Fossil", "3x9");
    // Index 0 reads the 3, index 1 meets the x and gives none, and index 8 lies past the end of
    // the three characters and gives none too.
    EXPECT_EQ(Records::BestStars("Fossil", 0), 3);
    EXPECT_EQ(Records::BestStars("Fossil", 1), 0);
    EXPECT_EQ(Records::BestStars("Fossil", 8), 0);
}

TEST(Records, AWinKeepsEachRecordItBeats) {
    GameWorld w;
    // The order of the rows matters, as each is judged against the records the earlier ones left.
    // After the third they stand at 1 star, 58.25 m and 5 coins, so 59 m with 4 coins beats
    // nothing. The fifth brings 3 stars and 25.125 m but leaves the 5 coins, and the last equals
    // all three, which beats none.
    const struct {
        const char* what;
        int stars;
        float distance;
        int coins;
        bool starsBeaten, distanceBeaten, coinsBeaten;
    } runs[] = {
        {"the first win beats every record", 1, 60.5f, 3, true, true, true},
        {"fewer metres alone", 1, 58.25f, 3, false, true, false},
        {"more coins alone", 1, 62, 5, false, false, true},
        {"nothing better", 1, 59, 4, false, false, false},
        {"more stars over fewer metres", 3, 25.125f, 0, true, true, false},
        {"the same run again", 3, 25.125f, 5, false, false, false},
    };
    for (const auto& r : runs) {
        const Records::Beaten b = Records::SubmitWin("Egypt", 6, r.stars, r.distance, r.coins);
        EXPECT_EQ(b.stars, r.starsBeaten) << r.what;
        EXPECT_EQ(b.distance, r.distanceBeaten) << r.what;
        EXPECT_EQ(b.coins, r.coinsBeaten) << r.what;
        EXPECT_EQ(b.Any(), r.starsBeaten || r.distanceBeaten || r.coinsBeaten) << r.what;
    }
    const Records::Level rec = Records::Of("Egypt", 6);
    EXPECT_EQ(rec.stars, 3);
    EXPECT_EQ(rec.distance, 25.125f);  // kept to the bit
    EXPECT_EQ(rec.coins, 5);
    // Other levels and worlds, and bad indexes, have none.
    for (const auto& [world, level] : {std::pair{"Egypt", 5}, {"Earth", 6}, {"Egypt", 9}, {"Egypt", -1}}) {
        // None is -1 and not 0, since 0 coins is a record a real win can set.
        const Records::Level none = Records::Of(world, level);
        EXPECT_EQ(none.distance, -1) << world << " " << level;
        EXPECT_EQ(none.coins, -1) << world << " " << level;
    }
    EXPECT_FALSE(Records::SubmitWin("Egypt", 9, 3, 20, 9).Any());

    // Damaged fields read as none, and the next win writes its own over them.
    Prefs::SetString(std::string(PrefKeys::BestDistancePrefix) + "Fossil", "x -3 nan 12.5");
    Prefs::SetString(std::string(PrefKeys::MostCoinsPrefix) + "Fossil", "7 seven -2");
    // Fields are split at spaces, one for each level, and a bad one counts for its own level
    // alone: 12.5 is still found at index 3. A nan must be turned away by name, because many
    // parsers accept it and no distance compares as smaller than it, so it could never be beaten.
    EXPECT_EQ(Records::Of("Fossil", 0).distance, -1);
    EXPECT_EQ(Records::Of("Fossil", 1).distance, -1);
    EXPECT_EQ(Records::Of("Fossil", 2).distance, -1);
    EXPECT_EQ(Records::Of("Fossil", 3).distance, 12.5f);
    EXPECT_EQ(Records::Of("Fossil", 0).coins, 7);
    EXPECT_EQ(Records::Of("Fossil", 1).coins, -1);
    EXPECT_EQ(Records::Of("Fossil", 2).coins, -1);
    EXPECT_TRUE(Records::SubmitWin("Fossil", 1, 2, 40, 2).distance);
    EXPECT_EQ(Records::Of("Fossil", 1).distance, 40);
    // The win at index 1 writes the world's whole string again. The neighbours that were readable,
    // 12.5 m and 7 coins, must come through unchanged.
    EXPECT_EQ(Records::Of("Fossil", 3).distance, 12.5f);
    EXPECT_EQ(Records::Of("Fossil", 0).coins, 7);
}

// ---- keys and the controller -----------------------------------------------

struct SteerCase {
    const char* name;
    std::function<void()> start;
    // Must undo start completely. A key left down or a stick left over would go on steering into
    // the last measurement.
    std::function<void()> stop;
    // 1 for right and -1 for left, both as the direction of the dragged finger and as the sign
    // expected of the roll.
    float sign;
    friend void PrintTo(const SteerCase& c, std::ostream* os) { *os << c.name; }
};

class Steering : public PlayerFeatures, public ::testing::WithParamInterface<SteerCase> {};

TEST_P(Steering, SteersAsADragDoes) {
    Run();
    // A finger dragged sideways for 20 frames, as a player steers, at the
    // rate a held key stands for.
    const float before = d.Pc().BallHorizontalRoll();
    // The distance a held key stands for in one frame of 1/60 s, turned into pixels of this
    // screen. Moving the finger by this much each frame makes the two kinds of steering
    // comparable.
    const float step = PlanetControl::ScreenPixels(PlanetControl::kSteerPixels, 1.0f / 60.0f);
    glm::vec2 f(270, 480);
    Input::FingerDown(3, f);
    d.Frames(1);
    for (int i = 0; i < 20; ++i) {
        f.x += step * GetParam().sign;
        Input::FingerMove(3, f);
        d.Frames(1);
    }
    Input::FingerUp(3, f);
    d.Frames(1);
    const float byDrag = d.Pc().BallHorizontalRoll() - before;

    // Half a second without input separates the two measurements, so the second starts from a roll
    // of its own, mid, and not in the middle of the drag.
    d.Seconds(0.5f);
    const float mid = d.Pc().BallHorizontalRoll();
    GetParam().start();
    d.Frames(20);
    GetParam().stop();
    d.Frames(1);
    const float byInput = d.Pc().BallHorizontalRoll() - mid;

    // Multiplying by the sign lets one check serve both sides: a roll of -8 to the left times -1
    // is 8, above 0.
    EXPECT_GT(byDrag * GetParam().sign, 0.0f);
    EXPECT_GT(byInput * GetParam().sign, 0.0f);
    // Within a quarter of the drag's roll: if the drag gave 8, the key or stick may give 6 to 10.
    EXPECT_NEAR(byInput, byDrag, std::abs(byDrag) * 0.25f);
}

INSTANTIATE_TEST_SUITE_P(
    KeysAndPad, Steering,
    ::testing::Values(SteerCase{"RightArrow", [] { Input::PressKey(Key::Right); }, [] { Input::ReleaseKey(Key::Right); }, 1},
                      SteerCase{"LeftArrow", [] { Input::PressKey(Key::Left); }, [] { Input::ReleaseKey(Key::Left); }, -1},
                      SteerCase{"StickLeft", [] { Input::SetStick(-1); }, [] { Input::SetStick(0); }, -1},
                      SteerCase{"DpadRight", [] { Input::PressKey(Key::Right); }, [] { Input::ReleaseKey(Key::Right); }, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayerFeatures, TheControllerWalksTheMenus) {
    const std::string bottom = kMainMenu + "/Safe Area/Bottom/";
    d.Ui().SetFocus(d.At(bottom + "Play"));
    Press(Key::Down);
    d.Frames(1);
    ASSERT_NE(d.Ui().Focus().Get(), nullptr);
    // Screen y grows upwards, so a button further down has the smaller centre.
    EXPECT_LT(d.Ui().Focus()->GetComponent<RectTransform>()->ScreenRect().Center().y,
              d.At(bottom + "Play")->GetComponent<RectTransform>()->ScreenRect().Center().y);
    d.Ui().SetFocus(d.At(bottom + "Levels"));
    Press(Key::Right);
    d.Frames(1);
    EXPECT_EQ(d.Ui().Focus()->Name(), "Shop");
    // The highlight is checked as well as the focus itself, and below it must have left Shop
    // again: a player with a controller has nothing else to go by.
    EXPECT_TRUE(d.ButtonAt(bottom + "Shop")->ShowsFocus());
    Press(Key::Left);
    d.Frames(1);
    EXPECT_EQ(d.Ui().Focus()->Name(), "Levels");
    EXPECT_FALSE(d.ButtonAt(bottom + "Shop")->ShowsFocus());
    Press(Key::PadA);
    d.Frames(2);
    EXPECT_TRUE(d.Shown(kBiomeMenu));
    // From nothing focused, the first move picks a button a finger could press.
    Press(Key::Up);
    d.Frames(1);
    ASSERT_NE(d.Ui().Focus().Get(), nullptr);
    EXPECT_TRUE(d.Ui().Focus()->ActiveInHierarchy());
    Press(Key::PadB);
    d.Frames(2);
    EXPECT_TRUE(d.Shown(kMainMenu));
}

// ---- messages ---------------------------------------------------------------

TEST_F(PlayerFeatures, AWorldTooDearSaysWhyAndShakesItsPrice) {
    // One coin short of the 5000 the world costs, so a price check that is off by one would show
    // here.
    Prefs::SetInt(PrefKeys::PlayerCoins, 4999);
    d.Tap("Levels");
    const std::string tag = kWorlds + "Desert/Lock/Price Tag";
    // Read before the tap, while the tag is still. Both later checks compare with this value:
    // different during the shake, the same after it.
    const float rest = d.At(tag)->GetComponent<RectTransform>()->AnchoredPosition().x;
    d.Tap("Desert");
    EXPECT_TRUE(d.Shown(kMessage));
    EXPECT_EQ(d.Text(kMessageText), "Not enough coins");
    d.Frames(3);
    EXPECT_NE(d.At(tag)->GetComponent<RectTransform>()->AnchoredPosition().x, rest);
    EXPECT_EQ(Prefs::GetInt(PrefKeys::PlayerCoins), 4999);
    d.Seconds(2.0f);
    // Exact on purpose: the shake must put the tag back where it was, or repeated refusals would
    // slowly move it away from its place.
    EXPECT_EQ(d.At(tag)->GetComponent<RectTransform>()->AnchoredPosition().x, rest);
    EXPECT_FALSE(d.Shown(kMessage));

    // Affordable, it is still one tap.
    Prefs::SetInt(PrefKeys::PlayerCoins, 5000);
    d.Tap("Desert");
    // Exactly the price is enough, and all of it is taken: 5000 - 5000 = 0.
    EXPECT_EQ(Prefs::GetInt(PrefKeys::PlayerCoins), 0);
    EXPECT_FALSE(d.Shown(kMessage));
}

TEST_F(PlayerFeatures, ASkinTooDearSaysWhy) {
    d.Tap("Shop");
    d.Frames(2);
    d.Tap("1");  // the first skin after the free one costs coins the player does not have
    EXPECT_TRUE(d.Shown(kMessage));
    EXPECT_EQ(d.Text(kMessageText), "Not enough coins");
}

struct AdMessage {
    const char* name;
    // The outcome forced on the advertisement service, in place of a real video.
    ShowResult result;
    const char* text;
    friend void PrintTo(const AdMessage& c, std::ostream* os) { *os << c.name; }
};

// The licences of what the game is made with, one tap from Settings; the
// controller's Back closes the list first, then Settings.
TEST_F(PlayerFeatures, CreditsListTheLicencesFromSettings) {
    const std::string credits = "Canvas/Credits";
    const std::string rows = credits + "/Card/Scroll/Content/";
    d.Tap("Settings");
    d.Tap("Credits");
    ASSERT_TRUE(d.Shown(credits));
    // Settings stays open under the list. That lets Back close one layer at a time, as the checks
    // after the key press confirm.
    EXPECT_TRUE(d.Shown(kSettings));
    EXPECT_EQ(d.Text(rows + "Globetrot/Licence"), "MIT License");
    EXPECT_EQ(d.Text(rows + "Comfortaa (Johan Aakerlund)/Licence"), "SIL Open Font License 1.1");
    EXPECT_EQ(d.Text(rows + "OpenAL Soft/Licence"), "GNU LGPL 2 or later");
    EXPECT_NE(d.Text(credits + "/Card/Full Texts").find("THIRD-PARTY-NOTICES"), std::string::npos);
    Press(Key::Back);
    d.Frames(2);
    EXPECT_FALSE(d.Shown(credits));
    EXPECT_TRUE(d.Shown(kSettings));
    d.Tap("Credits");
    d.Tap("Close");
    EXPECT_FALSE(d.Shown(credits));
    EXPECT_TRUE(d.Shown(kSettings));
}

// Settings write the progress file and take it back; a damaged one changes
// nothing and says so. (The file's own checks are DataStream's; the crash
// safety of an import is tests/app/progress.sh's.)
TEST_F(PlayerFeatures, SettingsExportAndImportTheProgressFile) {
    // A number that is easy to find again in the text of the file, where the test will alter it.
    Prefs::SetInt(PrefKeys::PlayerCoins, 345);
    d.Tap("Settings");
    d.Tap("Export Progress");
    const std::string file = ProgressTransfer::DesktopFile();
    const auto text = File::ReadText(file);
    ASSERT_TRUE(text) << file;
    EXPECT_EQ(d.Text(kMessageText), Strings::Format("progress.saved", file));

    std::string damaged = *text;
    const size_t at = damaged.find("345");
    ASSERT_NE(at, std::string::npos);
    // Same length, still a number, so the file remains well formed. Just its content no longer
    // agrees with what was exported, which is the harder kind of damage to notice.
    damaged.replace(at, 3, "999");
    ASSERT_TRUE(File::WriteAtomic(file, std::string_view(damaged)));
    // A third value tells the outcomes apart: 10 means the import changed nothing, 345 that the
    // good file was taken, and 999 would mean the damaged one was.
    Prefs::SetInt(PrefKeys::PlayerCoins, 10);
    d.Tap("Import Progress");
    EXPECT_EQ(d.Text(kMessageText), "The file is damaged: nothing changed");
    EXPECT_EQ(Prefs::GetInt(PrefKeys::PlayerCoins), 10);

    ASSERT_TRUE(File::WriteAtomic(file, std::string_view(*text)));
    d.Tap("Import Progress");
    EXPECT_EQ(d.Text(kMessageText), "Imported: start the game again");
    // The stored value changes at once, although the message asks for a new start.
    EXPECT_EQ(Prefs::GetInt(PrefKeys::PlayerCoins), 345);
}

class AdMessages : public PlayerFeatures, public ::testing::WithParamInterface<AdMessage> {};

TEST_P(AdMessages, AVideoWithoutRewardSaysSo) {
    AdSettings s;
    s.gameIdAndroid = "1234567";
    s.gameIdIos = "7654321";
    s.readyDelay = 0.1f;
    s.forced = GetParam().result;
    AdService::Get().Configure(s);
    // Waits past the 0.1 s after which the service has a video ready. Tapped sooner, Shield would
    // meet a service that is not ready, not the forced result.
    d.Seconds(0.3f);
    d.Tap("Shield");
    d.Frames(3);
    EXPECT_TRUE(d.Shown(kMessage));
    EXPECT_EQ(d.Text(kMessageText), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Results, AdMessages,
                         ::testing::Values(AdMessage{"Skipped", ShowResult::Skipped, "Video skipped: no reward"},
                                           AdMessage{"Failed", ShowResult::Failed, "No video right now: no reward"}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- languages --------------------------------------------------------------

TEST_F(PlayerFeatures, GermanShowsEveryTextOfTheTableAndEnglishTheDesignsWords) {
    EXPECT_EQ(d.Text(kMainMenu + "/Safe Area/Bottom/Play/Label"), "Play");
    EXPECT_EQ(d.Text(kLevelText), "Earth\nLevel 1");
    d.Open();
    // The language is loaded after Open and before Load, because the labels get their words while
    // the scene loads.
    ASSERT_EQ(ResourceLoaders::LoadStrings(GT_CONTENT_DIR, "de"), "de");
    d.Load();
    EXPECT_EQ(d.Text(kMainMenu + "/Safe Area/Bottom/Play/Label"), "Spielen");
    EXPECT_EQ(d.Text(kLevelText), "Erde\nLevel 1");
    // Buttons are still found by their object names, whatever the language.
    d.Tap("Levels");
    EXPECT_EQ(d.Text(kBiomeMenu + "/Safe Area/Top Bar/Title/Text"), "Wähle eine Welt");
    // An unknown language falls back to English, and the return value names the language really
    // loaded, not the one asked for.
    EXPECT_EQ(ResourceLoaders::LoadStrings(GT_CONTENT_DIR, "xx"), "en");
    EXPECT_EQ(Strings::Get("menu.play"), "Play");
    // The string table is shared by the whole process, so English is left in place for the tests
    // that follow, which compare English words.
    ResourceLoaders::LoadStrings(GT_CONTENT_DIR, "en");
}

TEST(Strings, EveryLabelKeyIsInEveryLanguage) {
    auto read = [](const std::string& rel) {
        std::ifstream in(std::string(GT_CONTENT_DIR) + "/" + rel);
        // Parsing throws on a file that is missing or malformed, so neither can pass for a table
        // without keys.
        return nlohmann::json::parse(in);
    };
    const nlohmann::json en = read("strings/en.json"), de = read("strings/de.json");
    for (const auto& [k, v] : en.items()) {
        EXPECT_TRUE(de.contains(k)) << k;
        EXPECT_FALSE(v.get<std::string>().empty()) << k;
    }
    int keyed = 0;
    // A std::function and not auto, since the lambda calls itself. It goes through objects and
    // arrays to any depth, so a label nested in others is found too.
    std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& j) {
        if (j.is_object()) {
            if (j.contains("textKey")) {
                ++keyed;
                const std::string k = j["textKey"].get<std::string>();
                EXPECT_TRUE(en.contains(k)) << k;
                // The scene's own text is the English one.
                if (en.contains(k)) {
                    // Looked up only after the contains check: en is const, and operator[] on a
                    // const json object must not be given a missing key.
                    EXPECT_EQ(j.value("text", ""), en[k].get<std::string>()) << k;
                }
            }
            for (const auto& [_, v] : j.items()) walk(v);
        } else if (j.is_array()) {
            for (const auto& v : j) walk(v);
        }
    };
    walk(read("scenes/ui.json"));
    // Guards against an empty pass: if the scene's layout changed and the walk found no textKey,
    // the checks above would never run and the test would still succeed.
    EXPECT_GT(keyed, 30);
}

TEST(Strings, TheSystemLocalePicksTheLanguage) {
    struct Case {
        const char* wanted;
        const char* lang;
        const char* expect;
    };
    // The wanted language goes first and in any case of letters: EN wins over de_DE. Without one,
    // the part before the underscore counts, so de_DE.UTF-8 gives de. What is not a known
    // language, such as C, POSIX or a path, gives en.
    for (const Case& c : {Case{"de", "", "de"}, Case{"", "de_DE.UTF-8", "de"}, Case{"", "C.UTF-8", "en"},
                          Case{"", "POSIX", "en"}, Case{"", "", "en"}, Case{"../../etc", "", "en"},
                          Case{"EN", "de_DE", "en"}}) {
        ::unsetenv("LC_ALL");
        ::unsetenv("LC_MESSAGES");
        // LC_ALL and LC_MESSAGES outrank LANG, so they are cleared first, or the machine's own
        // settings would decide the result. An empty entry stands for LANG not being set at all.
        if (*c.lang)
            ::setenv("LANG", c.lang, 1);
        else
            ::unsetenv("LANG");
        EXPECT_EQ(Strings::Pick(c.wanted), c.expect) << c.wanted << " / " << c.lang;
    }
}
