// Every way out of a run, at every moment of it: nothing of the run left
// behind goes on behind the menu or over the next run. No run plays behind
// a menu, no card shows over another screen, and coins, wins and locks
// change only for a run that was finished on screen.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

#include "common/Screens.h"
#include "platform/input/Input.h"
#include "ui/GameUIManager.h"
#include "ui/UiDriver.h"

using namespace ui_paths;

namespace {

enum class Moment {
    StartDelay,  // 0.3 s after Play, before the ball rolls
    InPlay,      // the ball rolling
    AfterTrap,   // within the half second after a trap
    AfterHole,   // within the half second after the hole
    PassedCard,  // the level-passed card, at rest
    CountUp,     // the double-coin count-up running on the card
};

enum class Exit {
    PauseButtonThenMenu,
    EscThenRestart,
    BackKeyThenMenu,
    ControllerStartThenRestart,
    FocusLostThenMenu,
    CardMenu,    // on a result card: its Menu
    CardReplay,  // on a result card: its Replay
};

struct LeaveCase {
    const char* name;
    Moment moment;
    Exit exit;
    friend void PrintTo(const LeaveCase& c, std::ostream* os) { *os << c.name; }
};

bool ToMenu(Exit e) {
    return e == Exit::PauseButtonThenMenu || e == Exit::BackKeyThenMenu || e == Exit::FocusLostThenMenu ||
           e == Exit::CardMenu;
}

std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A run on a level with traps, advertisements that finish at once.
class RunDriver : public ::testing::Test {
protected:
    struct Progress {
        int coins, wins;
        std::string earthLocks;
        bool operator==(const Progress&) const = default;
    };
    Progress Now() {
        return {Prefs::GetInt(PrefKeys::PlayerCoins), Prefs::GetInt(PrefKeys::WinCount),
                Bytes(d.World().SavePath("EarthLock.save"))};
    }
    std::string Screen() { return std::string(Screens::Name(Screens::Instance()->Current())); }

    void Launch() {
        d.Open();
        AdSettings s;
        s.gameIdAndroid = "1234567";
        s.gameIdIos = "7654321";
        s.readyDelay = 0.1f;
        s.forced = ShowResult::Finished;
        AdService::Get().Configure(s);
        Prefs::SetInt(PrefKeys::FirstRun, 1);
        StoreResumePoint("Earth", 5);  // a level with traps
        d.Load();
    }

    UiDriver d;
};

class LeavingARun : public RunDriver, public ::testing::WithParamInterface<LeaveCase> {
protected:
    // Plays up to the moment; gives the progress a player would see kept.
    void ReachMoment(Moment m) {
        d.Tap("Play");
        if (m == Moment::StartDelay) {
            d.Seconds(0.3f);
            return;
        }
        d.Seconds(1.5f);
        ASSERT_TRUE(d.Game().IsPlaying());
        if (m == Moment::InPlay) return;
        if (m == Moment::AfterTrap) {
            d.RollOnto("Trap");
            ASSERT_FALSE(d.Game().IsPlaying());
            ASSERT_EQ(Screen(), "run") << "the card comes half a second later";
            return;
        }
        d.Pc().Coin(300);
        d.RollOnto("Hole");
        if (m == Moment::AfterHole) {
            ASSERT_EQ(Screen(), "run");
            return;
        }
        d.Seconds(1.5f);
        ASSERT_EQ(Screen(), "passed");
        if (m == Moment::PassedCard) return;
        ASSERT_TRUE(d.Tap("Double Coins"));
        // The result comes in a later frame, the count-up half a second after.
        for (int i = 0; i < 120 && !UiDriver::Played("Coin Increase"); ++i) d.Frames(1);
        ASSERT_TRUE(UiDriver::Played("Coin Increase")) << "the count-up is running";
        ASSERT_EQ(Screen(), "passed");
    }

    void TakeExit(Exit e) {
        switch (e) {
        case Exit::PauseButtonThenMenu: ASSERT_TRUE(d.Tap("Pause")); break;
        case Exit::EscThenRestart:
            Input::PressKey(Key::Escape);
            d.Frames(2);
            break;
        case Exit::BackKeyThenMenu:
            Input::PressKey(Key::Back);
            d.Frames(2);
            break;
        case Exit::ControllerStartThenRestart:
            Input::PressKey(Key::PadStart);
            d.Frames(2);
            break;
        case Exit::FocusLostThenMenu:
            Input::LoseFocus();
            d.Frames(2);
            break;
        case Exit::CardMenu: ASSERT_TRUE(d.Tap("Menu")); return;
        case Exit::CardReplay: ASSERT_TRUE(d.Tap("Replay")); return;
        }
        ASSERT_EQ(Screen(), "paused");
        ASSERT_TRUE(Pause::Active());
        ASSERT_TRUE(d.Tap(ToMenu(e) ? "Menu" : "Restart"));
    }
};

TEST_P(LeavingARun, NothingOfTheRunGoesOnAfterwards) {
    const LeaveCase& c = GetParam();
    Launch();
    ASSERT_NO_FATAL_FAILURE(ReachMoment(c.moment));
    const Progress kept = Now();
    ASSERT_NO_FATAL_FAILURE(TakeExit(c.exit));
    EXPECT_FALSE(Pause::Active());

    if (ToMenu(c.exit)) {
        for (int f = 0; f < 30 * 60; f += 10) {
            d.Frames(10);
            ASSERT_EQ(Screen(), "main_menu") << "after " << f << " frames";
            ASSERT_FALSE(d.Game().IsPlaying()) << "a run plays behind the menu after " << f << " frames";
            ASSERT_FALSE(d.Shown(kPassed) || d.Shown(kFailed) || d.Shown(kGameplay)) << "after " << f << " frames";
        }
        EXPECT_EQ(Now(), kept) << "coins, wins or locks changed for a run that was left";
        EXPECT_FALSE(UiDriver::Played("Coin End")) << "the count-up was cut short";
        return;
    }

    // A new run of the same level: the old one's delay, end and count-up
    // are gone; the new one starts after its own delay.
    EXPECT_EQ(Screen(), "run");
    EXPECT_FALSE(d.Game().IsPlaying());
    for (int f = 0; f < 66; ++f) {
        d.Frames(1);
        ASSERT_FALSE(d.Game().IsPlaying()) << "the old run's delay started the new one after " << f + 1 << " frames";
        ASSERT_FALSE(d.Shown(kPassed) || d.Shown(kFailed)) << "the old run's card came";
    }
    EXPECT_EQ(Now(), kept);
    d.Seconds(0.2f);
    EXPECT_TRUE(d.Game().IsPlaying()) << "the new run rolls after its delay";
    EXPECT_EQ(Screen(), "run");
    EXPECT_EQ(d.Game().CurrentLevel(), 5) << "the level just played";
}

INSTANTIATE_TEST_SUITE_P(
    Leave, LeavingARun,
    ::testing::Values(LeaveCase{"delay_pause_menu", Moment::StartDelay, Exit::PauseButtonThenMenu},
                      LeaveCase{"delay_esc_restart", Moment::StartDelay, Exit::EscThenRestart},
                      LeaveCase{"delay_focus_menu", Moment::StartDelay, Exit::FocusLostThenMenu},
                      LeaveCase{"play_back_menu", Moment::InPlay, Exit::BackKeyThenMenu},
                      LeaveCase{"play_pad_restart", Moment::InPlay, Exit::ControllerStartThenRestart},
                      LeaveCase{"play_focus_menu", Moment::InPlay, Exit::FocusLostThenMenu},
                      LeaveCase{"trap_pause_menu", Moment::AfterTrap, Exit::PauseButtonThenMenu},
                      LeaveCase{"trap_esc_restart", Moment::AfterTrap, Exit::EscThenRestart},
                      LeaveCase{"trap_focus_menu", Moment::AfterTrap, Exit::FocusLostThenMenu},
                      LeaveCase{"hole_pause_menu", Moment::AfterHole, Exit::PauseButtonThenMenu},
                      LeaveCase{"hole_pad_restart", Moment::AfterHole, Exit::ControllerStartThenRestart},
                      LeaveCase{"hole_back_menu", Moment::AfterHole, Exit::BackKeyThenMenu},
                      LeaveCase{"card_menu", Moment::PassedCard, Exit::CardMenu},
                      LeaveCase{"card_replay", Moment::PassedCard, Exit::CardReplay},
                      LeaveCase{"count_up_menu", Moment::CountUp, Exit::CardMenu},
                      LeaveCase{"count_up_replay", Moment::CountUp, Exit::CardReplay}),
    [](const auto& info) { return std::string(info.param.name); });

// The distance pill after Restart, Next, Replay and Revive: the new run's
// (or the second chance's) distance, never the last run's, from the first
// frame the HUD is back.
enum class Again { Restart, Next, Replay, Revive };
struct AgainCase {
    const char* name;
    Again way;
    friend void PrintTo(const AgainCase& c, std::ostream* os) { *os << c.name; }
};

class HudDistance : public RunDriver, public ::testing::WithParamInterface<AgainCase> {};

TEST_P(HudDistance, ShowsTheRunOnScreenNotTheOneBefore) {
    const Again way = GetParam().way;
    Launch();
    d.Tap("Play");
    d.Seconds(3.0f);
    ASSERT_TRUE(d.Game().IsPlaying());
    ASSERT_GT(d.Pc().Distance(), 1.0f);
    switch (way) {
    case Again::Restart:
        ASSERT_TRUE(d.Tap("Pause"));
        ASSERT_TRUE(d.Tap("Restart"));
        break;
    case Again::Next:
    case Again::Replay:
        d.RollOnto("Hole");
        d.Seconds(1.5f);
        ASSERT_EQ(Screen(), "passed");
        ASSERT_TRUE(d.Tap(way == Again::Next ? "Next" : "Replay"));
        break;
    case Again::Revive:
        d.RollOnto("Trap");
        d.Seconds(1.5f);
        ASSERT_EQ(Screen(), "failed");
        ASSERT_TRUE(d.Tap("Revive"));
        break;
    }
    // Every frame of the next two seconds: the pill says what the ball has
    // rolled, give or take the few frames between its refreshes (the fault
    // showed the last run's 9 m for a second and more).
    // (A second chance resets the ball after the frame's hooks: the pill
    // follows in the next frame.)
    for (int f = 0; f < 120; ++f) {
        const float before = d.Pc().Distance();
        d.Frames(1);
        if (Screen() != "run") continue;
        const std::string shown = d.Text(kHudDistance);
        const float said = std::stof(shown);
        const float now = d.Pc().Distance();
        ASSERT_TRUE(std::abs(said - now) <= 0.3f || std::abs(said - before) <= 0.3f)
            << "frame " << f << ": the pill says " << shown << ", the ball has rolled " << now;
    }
    EXPECT_EQ(Screen(), "run");
}

INSTANTIATE_TEST_SUITE_P(Leave, HudDistance,
                         ::testing::Values(AgainCase{"restart", Again::Restart}, AgainCase{"next", Again::Next},
                                           AgainCase{"replay", Again::Replay}, AgainCase{"revive", Again::Revive}),
                         [](const auto& info) { return std::string(info.param.name); });

// The screen state through an ordinary evening: the dump names what is up.
TEST(Screens, FollowTheMenusTheRunAndItsCards) {
    UiDriver d;
    d.Open();
    StoreResumePoint("Earth", 5);  // a level with traps; the tutorial not seen yet
    d.Load();
    auto screen = [] { return std::string(Screens::Name(Screens::Instance()->Current())); };
    EXPECT_EQ(screen(), "tutorial") << "a first launch shows the tutorial over the menu";
    d.Tap("Got it");
    EXPECT_EQ(screen(), "main_menu");
    d.Tap("Levels");
    EXPECT_EQ(screen(), "world_menu");
    d.Tap("Earth");
    EXPECT_EQ(screen(), "level_grid");
    d.Tap("Back");
    EXPECT_EQ(screen(), "world_menu");
    d.Tap("Back");
    EXPECT_EQ(screen(), "main_menu");
    d.Tap("Shop");
    EXPECT_EQ(screen(), "shop");
    d.Tap("Close");
    EXPECT_EQ(screen(), "main_menu");
    d.Tap("Play");
    EXPECT_EQ(screen(), "run");
    d.Seconds(1.5f);
    d.Tap("Pause");
    EXPECT_EQ(screen(), "paused");
    d.Tap("Resume");
    EXPECT_EQ(screen(), "run");
    d.RollOnto("Trap");
    d.Seconds(1.0f);
    EXPECT_EQ(screen(), "failed");
    d.Tap("Menu");
    EXPECT_EQ(screen(), "main_menu");
}

}  // namespace
