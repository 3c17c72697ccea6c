// The pilot on the shipped levels: its finger reads as a player's drag, a
// plan played on a copy of the game ends as it does for real, and it wins a
// late level with stars. The same search beside the game (PilotJob) gives the
// same plan while the world waits, and a copy that fails ends with a reason.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <chrono>
#include <thread>

#include "game/Pilot.h"
#include "game/PilotJob.h"
#include "gameplay/RealScene.h"
#include "platform/app/FrameLoop.h"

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

}  // namespace
