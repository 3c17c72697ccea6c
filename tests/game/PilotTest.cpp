// The pilot on the shipped levels: its finger reads as a player's drag, a
// plan played on a copy of the game ends as it does for real, and it wins a
// late level with stars. The same search beside the game (PilotJob) gives the
// same plan while the world waits, a copy that fails ends with a reason, and
// a copy that plays a run to its end leaves every file as it was.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <thread>

#include "game/Pilot.h"
#include "game/PilotJob.h"
#include "gameplay/RealScene.h"
#include "persistence/PrefKeys.h"
#include "platform/app/FrameLoop.h"
#include "platform/io/File.h"

namespace {

class PilotTest : public RealScene {
protected:
    void Step(Steering& finger, float rate) {
        finger.Apply(rate);
        loop.Step(S(), Pilot::kFrame);
    }
    FrameLoop loop;
};

TEST_F(PilotTest, TheFingerSteersAtItsRateAndHoldsStillAtZero) {
    Start("Earth", 1);
    Steering finger;
    Step(finger, 12);  // down
    Step(finger, 12);
    EXPECT_FLOAT_EQ(Control()->TouchX(), 12);
    // A resting finger would keep steering at 12; the pilot's reads as 0.
    Step(finger, 0);
    EXPECT_FLOAT_EQ(Control()->TouchX(), 0);
    // Past the edge of the screen it lifts and comes down on the far side.
    for (int i = 0; i < 60; ++i) Step(finger, -20);
    EXPECT_LE(Control()->TouchX(), 0);
    EXPECT_GE(Control()->TouchX(), -20);
}

TEST_F(PilotTest, APlanOnACopyEndsAsItDoesForReal) {
    Start("Desert", 4);
    uint64_t rng = 5;
    const Pilot::Plan plan = Pilot::RandomPlan(rng, 20);
    Steering finger;
    const RunOutcome copy = Pilot::TryAll(S(), loop, finger, {plan}, 1).front();
    PilotJob check;
    check.StartCheck(S(), loop, finger, plan);
    ASSERT_EQ(check.Wait(), PilotJob::State::Done) << check.Error();
    const RunOutcome real = Pilot::Play(S(), loop, finger, plan);
    for (const RunOutcome& c : {copy, check.Outcome()}) {
        EXPECT_EQ(c.ended, real.ended);
        EXPECT_EQ(c.won, real.won);
        EXPECT_FLOAT_EQ(c.time, real.time);
        EXPECT_FLOAT_EQ(c.distance, real.distance);
        EXPECT_EQ(c.coins, real.coins);
    }
}

TEST_F(PilotTest, WinsALateLevelWithStarsTheSameWayForTheSameSeed) {
    Start("Egypt", 8);
    Steering finger;
    RunOutcome expected;
    const Pilot::Plan plan = Pilot::Search(S(), loop, finger, 3, 2, &expected);
    const Pilot::Plan again = Pilot::Search(S(), loop, finger, 3, 2);
    EXPECT_EQ(plan, again);
    const RunOutcome real = Pilot::Play(S(), loop, finger, plan);
    EXPECT_TRUE(real.won);
    EXPECT_GE(real.stars, 2);
    EXPECT_EQ(real.stars, expected.stars);
}

TEST_F(PilotTest, ASearchBesideTheGameGivesTheSamePlanWhileTheWorldWaits) {
    Start("Desert", 2);
    Steering finger;
    const glm::vec3 ball = S().Find("Player")->GetTransform().Position();
    PilotJob job;
    job.StartSearch(S(), loop, finger, 7, 2);
    // Poll never waits: the first answer comes back before any search could end.
    EXPECT_EQ(job.Poll(), PilotJob::State::Running);
    while (job.Poll() == PilotJob::State::Running) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_EQ(job.Poll(), PilotJob::State::Done) << job.Error();
    EXPECT_EQ(S().Find("Player")->GetTransform().Position(), ball);
    RunOutcome direct;
    EXPECT_EQ(job.Plan(), Pilot::Search(S(), loop, finger, 7, 2, &direct));
    EXPECT_EQ(job.Outcome().stars, direct.stars);
    EXPECT_FLOAT_EQ(job.Outcome().time, direct.time);
    EXPECT_TRUE(job.Outcome().won);
}

TEST_F(PilotTest, ACopyThatFailsEndsTheJobWithAReasonAndLeavesNoProcess) {
    Start("Earth", 2);
    Steering finger;
    struct Case {
        const char* what;
        double seconds;
        bool cancel;
    } cases[] = {{"out of time", 0.0, false}, {"cancelled", 300, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            PilotJob job;
            job.StartSearch(S(), loop, finger, 1, 2, c.seconds);
            if (c.cancel) {
                job.Cancel();
                EXPECT_EQ(job.Poll(), PilotJob::State::Idle);
            } else {
                EXPECT_EQ(job.Wait(), PilotJob::State::Failed);
                EXPECT_NE(job.Error().find("in time"), std::string::npos) << job.Error();
                EXPECT_TRUE(job.Plan().empty());
            }
            // A job dropped while its copy still works stops it too.
            job.StartCheck(S(), loop, finger, {});
        }
        // Every copy reaped: this process has no children left.
        EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
    }
}

// Every file under root, by path, with its bytes.
std::map<std::string, std::string> Files(const std::string& root) {
    std::map<std::string, std::string> out;
    for (const auto& e : std::filesystem::recursive_directory_iterator(root))
        if (e.is_regular_file()) out[e.path().string()] = File::ReadText(e.path().string()).value_or("?");
    return out;
}

// The paths that differ between two such listings.
std::vector<std::string> Changed(const std::map<std::string, std::string>& a, const std::map<std::string, std::string>& b) {
    std::vector<std::string> out;
    for (const auto& [path, bytes] : a)
        if (!b.count(path) || b.at(path) != bytes) out.push_back(path);
    for (const auto& [path, bytes] : b)
        if (!a.count(path)) out.push_back(path);
    return out;
}

TEST_F(PilotTest, ACopyThatPlaysOnToTheEndOfARunChangesNoFile) {
    Start("Earth", 2);
    const auto before = Files(world.Root());
    ASSERT_FALSE(before.empty());
    const int wins = Prefs::GetInt(PrefKeys::WinCount);
    const int coins = Prefs::GetInt(PrefKeys::PlayerCoins);
    const long parent = static_cast<long>(getpid());
    const pid_t pid = fork();
    if (pid == 0) {
        Pilot::EnterCopy(parent);
        // A won run and a lost one, each played on until its result is
        // saved, and a setting changed: everything a run can write.
        gm->StartRoutine(gm->FinishGame(40.0f, 7));
        world.Seconds(1);
        gm->StartRoutine(gm->FinishGame(12.0f));
        world.Seconds(1);
        Prefs::SetFloat(PrefKeys::MusicVolume, 0.25f);
        // The copy still sees what it wrote.
        const bool kept = Prefs::GetInt(PrefKeys::WinCount) == wins + 1 &&
                          Prefs::GetInt(PrefKeys::PlayerCoins) == coins + 7 &&
                          Prefs::GetFloat(PrefKeys::MusicVolume) == 0.25f;
        _exit(kept ? 0 : 3);
    }
    ASSERT_GT(pid, 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << "the copy was ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the copy lost what it wrote";
    EXPECT_EQ(Changed(before, Files(world.Root())), std::vector<std::string>{});
    EXPECT_EQ(Prefs::GetInt(PrefKeys::WinCount), wins);
    EXPECT_EQ(Prefs::GetInt(PrefKeys::PlayerCoins), coins);
}

}  // namespace
