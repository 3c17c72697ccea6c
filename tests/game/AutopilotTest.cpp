// --autoplay as it plays in a window, driven here frame by frame: the run
// waits for the plan while frames go on, the plan then wins as planned, the
// player can pause over the planning, a world's last level is played again
// for coins and then leads on to the next world, a search that never
// answers is stopped and the run plays on, and no copy outlives its job.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "game/Autopilot.h"
#include "game/GameManager.h"
#include "game/GameTestKit.h"
#include "game/Pilot.h"
#include "persistence/DataStream.h"
#include "persistence/PrefKeys.h"

#ifdef __linux__
#include <sys/prctl.h>
#endif

namespace {
using Clock = std::chrono::steady_clock;

class AutopilotTest : public ::testing::Test {
protected:
    void SetUp() override {
#ifdef __linux__
        // Copies of copies that lose their parent come to this process, so
        // the tests see every one of them end.
        prctl(PR_SET_CHILD_SUBREAPER, 1);
#endif
        scene = &world.LoadMainScene();
    }
    void TearDown() override { Autopilot::PlanBeside(false); }

    // One frame as the window runs it: the pilot, then the game. True when
    // the run is in play but stood still (held for the plan).
    bool Frame() {
        Autopilot::Drive(*scene, loop);
        if (AdService::Get().Covering()) {
            // The game waits behind an advertisement, which alone answers.
            Input::BeginFrame();
            EngineSystems::DispatchOverlayPointer();
            AdService::Get().Update(Pilot::kFrame);
            return false;
        }
        const double before = Time::Now();
        loop.Step(*scene, Pilot::kFrame);
        GameManager* gm = GameManager::Instance();
        const bool held = gm && gm->IsPlaying() && Time::Now() == before;
        // A window's frame takes its time: the checks beside the run answer
        // while it goes on, and a held run does not spin the test.
        if (gm && gm->IsPlaying()) std::this_thread::sleep_for(std::chrono::milliseconds(3));
        return held;
    }

    static int Count(const std::string& start) {
        int n = 0;
        for (const LogLine& l : Log::Lines()) n += l.text.rfind(start, 0) == 0;
        return n;
    }
    static bool Logged(const std::string& start) { return Count(start) > 0; }

    // Waits for every child and grandchild of this process to end.
    static bool AllCopiesGone(std::chrono::milliseconds within) {
        const auto until = Clock::now() + within;
        for (;;) {
            const pid_t p = waitpid(-1, nullptr, WNOHANG);
            if (p < 0 && errno == ECHILD) return true;
            if (p == 0 && Clock::now() > until) return false;
            if (p == 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    GameWorld world;
    Scene* scene = nullptr;
    FrameLoop loop;
};

TEST_F(AutopilotTest, InAWindowTheRunWaitsForThePlanWhileFramesGoOnAndIsWon) {
    Autopilot::PlanBeside(true);
    int held = 0, played = 0;
    const auto until = Clock::now() + std::chrono::seconds(120);
    while (Prefs::GetInt(PrefKeys::WinCount) < 2 && Clock::now() < until) {
        const bool h = Frame();
        GameManager* gm = GameManager::Instance();
        if (h) ++held;
        else if (gm && gm->IsPlaying()) ++played;
    }
    EXPECT_EQ(Prefs::GetInt(PrefKeys::WinCount), 2);
    EXPECT_GT(held, 0) << "the plan was made within a frame, not beside the game";
    EXPECT_GT(played, 0);
    // Frames of 1/60 s, as the copies play them: each run follows its plan
    // to the end, and the checks on the way never send the pilot back to
    // planning (Earth 2's plan ends before its run does).
    EXPECT_EQ(Count("pilot: Earth 1 planned in"), 1);
    EXPECT_EQ(Count("pilot: Earth 2 planned in"), 1);
    for (const LogLine& l : Log::Lines())
        EXPECT_FALSE(l.text.rfind("pilot:", 0) == 0 && l.level != LogLevel::Info) << l.text;
    // The run is over: nothing of its planning is left.
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_TRUE(AllCopiesGone(std::chrono::seconds(2)));
}

TEST_F(AutopilotTest, ThePlayerCanPauseWhileThePilotPlansAndTheRunWaitsForResume) {
    Autopilot::PlanBeside(true);
    const auto until = Clock::now() + std::chrono::seconds(60);
    bool held = false;
    while (!(held = Frame()) && Clock::now() < until) {
    }
    ASSERT_TRUE(held) << "the run was never held for its plan";
    auto escape = [&] {
        Input::PressKey(Key::Escape);
        Frame();
        Input::ReleaseKey(Key::Escape);
        Frame();
    };
    auto panelUp = [&] {
        SceneObject* p = scene->Find("Paused");
        return p && p->ActiveInHierarchy();
    };
    escape();
    EXPECT_TRUE(Pause::Active());
    EXPECT_TRUE(panelUp());
    // The plan comes in; the run still waits for the player.
    const double at = Time::Now();
    while (!Logged("pilot: Earth 1 planned in") && Clock::now() < until) Frame();
    for (int i = 0; i < 30; ++i) Frame();
    EXPECT_EQ(Time::Now(), at);
    EXPECT_TRUE(panelUp());
    escape();
    EXPECT_FALSE(panelUp());
    while (Prefs::GetInt(PrefKeys::WinCount) < 1 && Clock::now() < until) Frame();
    EXPECT_EQ(Prefs::GetInt(PrefKeys::WinCount), 1);
    EXPECT_EQ(Count("pilot: Earth 1 planned in"), 1) << "the pause cost the plan";
}

// With and without the gift panel of every fifth win over the passed panel.
class AutopilotOnward : public AutopilotTest, public ::testing::WithParamInterface<int> {};

TEST_P(AutopilotOnward, AfterAWorldsLastLevelItBuysTheNextWorldAndPlaysItsFirstLevel) {
    Autopilot::PlanBeside(true);
    Prefs::SetInt(PrefKeys::PlayerCoins, 6000);
    GameManager* gm = GameManager::Instance();
    ASSERT_NE(gm, nullptr);
    const int winsBefore = GetParam();
    gm->gameWinCount = winsBefore;
    gm->CurrentLevel(8);  // Play on the menu starts Earth 9
    const auto until = Clock::now() + std::chrono::seconds(60);
    while (!(gm->CurrentBiome() == "Desert" && gm->IsPlaying()) && Clock::now() < until) Frame();
    EXPECT_EQ(gm->CurrentBiome(), "Desert");
    EXPECT_EQ(gm->CurrentLevel(), 0);
    EXPECT_TRUE(gm->IsPlaying());
    EXPECT_EQ(Prefs::GetInt(PrefKeys::WinCount), winsBefore + 1) << "Earth 9 won once, then on";
    SceneObject* gift = scene->Find("Gift Panel");
    EXPECT_FALSE(gift && gift->ActiveInHierarchy()) << "the gift panel was closed";
    EXPECT_EQ(DataStream::Instance()->unlockedSkins.Items().size(), winsBefore == 4 ? 2u : 1u) << "the gift of a fifth win";
    EXPECT_TRUE(DataStream::Instance() && DataStream::Instance()->biomeLock.Contains("Desert"));
    EXPECT_LT(Prefs::GetInt(PrefKeys::PlayerCoins), 6000 - 5000 + 1000) << "Desert was paid for";
}
INSTANTIATE_TEST_SUITE_P(Autopilot, AutopilotOnward, ::testing::Values(0, 4),
                         [](const ::testing::TestParamInfo<int>& i) {
                             return i.param == 4 ? std::string("fifthWinWithItsGift") : std::string("anyWin");
                         });

TEST_F(AutopilotTest, SavingUpForTheNextWorldItDoublesTheLastLevelsCoinsAndPlaysTheWorldAgain) {
    Autopilot::PlanBeside(true);
    Prefs::SetInt(PrefKeys::PlayerCoins, 0);
    GameManager* gm = GameManager::Instance();
    ASSERT_NE(gm, nullptr);
    gm->CurrentLevel(8);
    const auto until = Clock::now() + std::chrono::seconds(60);
    while (Prefs::GetInt(PrefKeys::WinCount) < 1 && Clock::now() < until) Frame();
    const int earned = Prefs::GetInt(PrefKeys::PlayerCoins);
    ASSERT_GT(earned, 0);
    while (!Logged("Ad finished") && Clock::now() < until) Frame();
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_EQ(Prefs::GetInt(PrefKeys::PlayerCoins), 2 * earned);
    while (!gm->IsPlaying() && Clock::now() < until) Frame();
    EXPECT_TRUE(gm->IsPlaying());
    EXPECT_EQ(gm->CurrentBiome(), "Earth");
    EXPECT_EQ(gm->CurrentLevel(), 0) << "from its first level, whose coins its quickest way may take";
}

TEST_F(AutopilotTest, ASearchThatNeverAnswersIsStoppedAndTheRunPlaysOnUnsteered) {
    // No search ends this soon.
    Autopilot::PlanBeside(true, 0.05);
    const auto until = Clock::now() + std::chrono::seconds(60);
    while (!Logged("pilot: the planning copy gave no answer in time") && Clock::now() < until) Frame();
    ASSERT_TRUE(Logged("pilot: the planning copy gave no answer in time")) << "no search was ever stopped";
    // Its own copies die with it, at once.
    EXPECT_TRUE(AllCopiesGone(std::chrono::milliseconds(500)));
    GameManager* gm = GameManager::Instance();
    ASSERT_TRUE(gm && gm->IsPlaying());
    // The run goes on, unheld, with no one steering.
    const double start = Time::Now();
    int held = 0;
    for (int i = 0; i < 30 && gm->IsPlaying(); ++i) held += Frame();
    EXPECT_EQ(held, 0);
    EXPECT_GT(Time::Now(), start);
    EXPECT_TRUE(AllCopiesGone(std::chrono::seconds(0)));
}

}  // namespace
