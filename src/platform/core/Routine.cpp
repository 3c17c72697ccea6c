/*
 * Writes on a suspending routine's promise what it waits for; the scene reads these fields later
 * to decide when to resume it.
 */
#include "platform/core/Routine.h"

#include <exception>

#include "platform/core/Log.h"
#include "platform/core/Time.h"

void Routine::promise_type::unhandled_exception() {
    // A routine that throws ends there; the game goes on.
    try {
        // Rethrown only to learn its type. Returning normally afterwards takes the coroutine to
        // its final suspend point, where its handle reports done.
        throw;
    } catch (const std::exception& e) {
        Log::Error(std::string("routine stopped by an exception: ") + e.what());
    } catch (...) {
        Log::Error("routine stopped by an exception");
    }
}

void WaitSeconds::await_suspend(Routine::Handle h) const noexcept {
    h.promise().wait = WaitKind::Seconds;
    h.promise().resumeAt = Time::Now() + seconds;
    h.promise().frame = Time::FrameCount();
}

void NextFrame::await_suspend(Routine::Handle h) const noexcept {
    h.promise().wait = WaitKind::NextFrame;
    h.promise().frame = Time::FrameCount();
}
