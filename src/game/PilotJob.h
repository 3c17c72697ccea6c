#pragma once
// The pilot's search (or a check of a plan) on a forked copy of the game that
// runs beside it: Start returns at once, and the game asks Poll once a frame,
// never waiting, so a window goes on drawing and answering while the copy
// thinks. The copy plans from the world as it stood at Start; the caller keeps
// that world from moving until the answer is in (or plans again).
//
// The copy dies with this process, and one that fails, is killed or takes
// longer than its time limit ends the job as Failed, with the reason in
// Error(). Where there are no copies of the process (the browser) a search
// is done here and now (its copies play nothing there) and a check fails at
// once, since it would play the real run; Beside() says which.
#include <chrono>
#include <string>
#include <vector>

#include "game/Pilot.h"

class PilotJob {
public:
    enum class State { Idle, Running, Done, Failed };

    PilotJob() = default;
    PilotJob(const PilotJob&) = delete;
    PilotJob& operator=(const PilotJob&) = delete;
    ~PilotJob();  // stops a copy still running

    // Pilot::Search from the world as it stands.
    void StartSearch(Scene& scene, const FrameLoop& loop, const Steering& finger, uint64_t seed, int jobs,
                     double seconds = kSearchSeconds);
    // Pilot::Play of `plan` on a copy: how the rest of a run would end.
    void StartCheck(Scene& scene, const FrameLoop& loop, const Steering& finger, const Pilot::Plan& plan,
                    double seconds = kCheckSeconds);

    // Never blocks.
    State Poll();
    // Blocks until the job is over (headless runs, where no one is watching).
    State Wait();
    // Stops a copy still at work and forgets the job (Idle again).
    void Cancel();
    bool Running() const { return state_ == State::Running; }
    // Whether jobs run on copies beside this process.
    static bool Beside();

    // Once Done: the search's plan (empty for a check) and its outcome.
    const Pilot::Plan& Plan() const { return plan_; }
    const RunOutcome& Outcome() const { return outcome_; }
    const std::string& Error() const { return error_; }

    // Real-time limits: a copy still at work after them is stopped.
    static constexpr double kSearchSeconds = 300;
    static constexpr double kCheckSeconds = 90;

private:
    template <class Work>
    void Start(Work work, double seconds);
    State Read(bool block);
    void Finish(State s, std::string error = {});

    State state_ = State::Idle;
    Pilot::Plan plan_;
    RunOutcome outcome_;
    std::string error_;
    long pid_ = -1;
    int fd_ = -1;
    std::vector<char> got_;
    std::chrono::steady_clock::time_point deadline_;
};
