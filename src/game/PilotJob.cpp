/*
 * Runs a pilot's work on a forked copy and brings the result back through a pipe. Start forks; the
 * copy does the work, writes one packed answer and exits, while the original keeps the pipe's read
 * end, the copy's process id and a deadline. Read gathers bytes until the pipe closes, then looks
 * at the exit status before it unpacks the answer. Cancel kills and reaps the copy, and Finish
 * settles the state. Without fork, the search runs inside Start itself.
 */
#include "game/PilotJob.h"

#include <cerrno>
#include <cstring>

#include "platform/app/FrameLoop.h"

#if defined(__unix__) && !defined(__EMSCRIPTEN__)
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#define GT_PILOT_JOB_FORKS 1
#endif

namespace {
using Clock = std::chrono::steady_clock;
#ifdef GT_PILOT_JOB_FORKS
constexpr uint32_t kMagic = 0x474A4F42;  // starts every answer, so a stray byte cannot pass

// The answer a copy sends: kMagic, the outcome, the plan's length, the plan.
std::vector<char> Pack(const Pilot::Plan& plan, const RunOutcome& o) {
    const uint32_t n = static_cast<uint32_t>(plan.size());
    // Raw bytes will do, since both ends are the same program with the same layout. With a 28-byte
    // RunOutcome the head is 4 + 28 + 4 = 36 bytes, so a plan of 240 rates makes 996.
    std::vector<char> b(sizeof kMagic + sizeof o + sizeof n + n * sizeof(float));
    char* at = b.data();
    auto put = [&](const void* p, size_t size) {
        std::memcpy(at, p, size);
        at += size;
    };
    put(&kMagic, sizeof kMagic);
    put(&o, sizeof o);
    put(&n, sizeof n);
    if (n) put(plan.data(), n * sizeof(float));
    return b;
}

// Accepts an answer only when its size matches the length it states, so one cut off half-way is
// refused. `o` is written before that test; on a refusal Read calls Finish, which clears it.
bool Unpack(const std::vector<char>& b, Pilot::Plan* plan, RunOutcome* o) {
    uint32_t magic = 0, n = 0;
    const size_t head = sizeof magic + sizeof *o + sizeof n;
    if (b.size() < head) return false;
    std::memcpy(&magic, b.data(), sizeof magic);
    std::memcpy(o, b.data() + sizeof magic, sizeof *o);
    std::memcpy(&n, b.data() + sizeof magic + sizeof *o, sizeof n);
    if (magic != kMagic || b.size() != head + static_cast<size_t>(n) * sizeof(float)) return false;
    plan->resize(n);
    if (n) std::memcpy(plan->data(), b.data() + head, n * sizeof(float));
    return true;
}
#endif
}  // namespace

PilotJob::~PilotJob() { Cancel(); }

bool PilotJob::Beside() {
#ifdef GT_PILOT_JOB_FORKS
    return true;
#else
    return false;
#endif
}

template <class Work>
void PilotJob::Start(Work work, double seconds) {
    // Stops and reaps an earlier copy first, as pid_ and fd_ can follow only one.
    Cancel();
    plan_.clear();
    outcome_ = {};
    error_.clear();
    got_.clear();
#ifdef GT_PILOT_JOB_FORKS
    int p[2];
    if (pipe(p) != 0) {
        Finish(State::Failed, std::string("no pipe for the planning copy: ") + std::strerror(errno));
        return;
    }
    // Taken before the fork: in the copy, getpid would give the copy's own id.
    const long parent = static_cast<long>(getpid());
    const pid_t pid = fork();
    if (pid == 0) {
        close(p[0]);
        Pilot::EnterCopy(parent);
        // Should the original stop reading, the copy still ends.
        alarm(static_cast<unsigned>(seconds) + 10);
        Pilot::Plan plan;
        RunOutcome outcome;
        work(plan, outcome);
        const std::vector<char> bytes = Pack(plan, outcome);
        size_t sent = 0;
        while (sent < bytes.size()) {
            // A pipe may take only part of the bytes, so the loop goes on from `sent`.
            const ssize_t n = write(p[1], bytes.data() + sent, bytes.size() - sent);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) _exit(1);
            sent += static_cast<size_t>(n);
        }
        // _exit skips the exit handlers and static destructors the copy inherited from the
        // original.
        _exit(0);
    }
    // While the original held this write end open, its reads would never see the end of the
    // answer.
    close(p[1]);
    if (pid < 0) {
        close(p[0]);
        Finish(State::Failed, std::string("cannot start the planning copy: ") + std::strerror(errno));
        return;
    }
    // Lets Read return at once when the pipe is empty, which Poll relies on.
    fcntl(p[0], F_SETFL, fcntl(p[0], F_GETFL) | O_NONBLOCK);
    fcntl(p[0], F_SETFD, FD_CLOEXEC);
    pid_ = static_cast<long>(pid);
    fd_ = p[0];
    deadline_ = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    state_ = State::Running;
#else
    // No copies here: the work is done at once, in this process.
    (void)seconds;
    work(plan_, outcome_);
    state_ = State::Done;
#endif
}

void PilotJob::StartSearch(Scene& scene, const FrameLoop& loop, const Steering& finger, uint64_t seed, int jobs,
                           double seconds) {
    Start([&](Pilot::Plan& plan, RunOutcome& outcome) { plan = Pilot::Search(scene, loop, finger, seed, jobs, &outcome); },
          seconds);
}

void PilotJob::StartCheck(Scene& scene, const FrameLoop& loop, const Steering& finger, const Pilot::Plan& plan,
                          double seconds) {
#ifndef GT_PILOT_JOB_FORKS
    // Played here it would be the real run, played out within one frame.
    Cancel();
    Finish(State::Failed, "no copy of the game to play the plan on");
    return;
#endif
    Start(
        [&](Pilot::Plan&, RunOutcome& outcome) {
            // Play changes the loop and the finger, which come in as const, so it gets its own.
            // The scene needs no such care: this already runs in the forked copy.
            FrameLoop copyLoop = loop;
            Steering copyFinger = finger;
            outcome = Pilot::Play(scene, copyLoop, copyFinger, plan);
        },
        seconds);
}

PilotJob::State PilotJob::Poll() { return Read(false); }

PilotJob::State PilotJob::Wait() { return Read(true); }

PilotJob::State PilotJob::Read(bool block) {
#ifdef GT_PILOT_JOB_FORKS
    if (state_ != State::Running) return state_;
    for (;;) {
        char buf[4096];
        // Drains what has arrived before looking at the deadline, so an answer already complete in
        // the pipe counts even if it is picked up late.
        const ssize_t n = read(fd_, buf, sizeof buf);
        if (n > 0) {
            got_.insert(got_.end(), buf, buf + n);
            continue;
        }
        if (n == 0) break;  // every writer has gone: the copy is done, or dead
        if (errno == EINTR) continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) {
            // Kept before Cancel, whose system calls may change errno. Cancel also sets Idle, so
            // Finish has to come after it.
            const std::string why = std::strerror(errno);
            Cancel();
            Finish(State::Failed, "cannot read the planning copy's answer: " + why);
            return state_;
        }
        if (Clock::now() >= deadline_) {
            Cancel();
            Finish(State::Failed, "the planning copy gave no answer in time and was stopped");
            return state_;
        }
        if (!block) return state_;
        pollfd pfd{fd_, POLLIN, 0};
        // Sleeps at most 100 ms at a time, so that a waiting caller still notices the deadline.
        poll(&pfd, 1, 100);
    }
    close(fd_);
    fd_ = -1;
    int status = 0;
    // Collects the exit status, which also keeps the ended copy from staying behind as a zombie.
    while (waitpid(static_cast<pid_t>(pid_), &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
    if (WIFSIGNALED(status))
        Finish(State::Failed, std::string("the planning copy was ended by signal ") + std::to_string(WTERMSIG(status)) +
                                  " (" + strsignal(WTERMSIG(status)) + ")");
    else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        Finish(State::Failed, "the planning copy failed (exit status " + std::to_string(WEXITSTATUS(status)) + ")");
    else if (!Unpack(got_, &plan_, &outcome_))
        Finish(State::Failed, "the planning copy's answer was cut short");
    else
        Finish(State::Done);
#else
    (void)block;
#endif
    return state_;
}

void PilotJob::Cancel() {
#ifdef GT_PILOT_JOB_FORKS
    // The test matters: kill with -1 would signal every process this one may signal.
    if (pid_ > 0) {
        // Its own copies die with it.
        kill(static_cast<pid_t>(pid_), SIGKILL);
        while (waitpid(static_cast<pid_t>(pid_), nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    if (fd_ >= 0) close(fd_);
#endif
    pid_ = -1;
    fd_ = -1;
    state_ = State::Idle;
}

void PilotJob::Finish(State s, std::string error) {
    state_ = s;
    error_ = std::move(error);
    if (s != State::Done) {
        plan_.clear();
        outcome_ = {};
    }
}
