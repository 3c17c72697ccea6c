/*
 * Counts reported points and kills the process when the count equals the armed number, taken from
 * Arm or else from the environment.
 */
#include "platform/io/CrashPoint.h"

#include <csignal>
#include <cstdlib>
#include <unistd.h>

namespace {
long g_count = 0;
long Armed() {
    static long armed = [] {
        const char* v = std::getenv("GLOBETROT_CRASH_AT");
        if (!v || !*v) return 0L;
        char* end = nullptr;
        const long n = std::strtol(v, &end, 10);
        return *end == '\0' && n > 0 ? n : 0L;
    }();
    return armed;
}
long g_override = -1;
}  // namespace

void CrashPoint::Reached() {
    ++g_count;
    // Arm(0) turns the environment's setting off; a negative value returns to it.
    const long at = g_override >= 0 ? g_override : Armed();
    if (at > 0 && g_count == at) ::kill(::getpid(), SIGKILL);
}

void CrashPoint::Arm(long n) {
    g_override = n;
    g_count = 0;
}

long CrashPoint::Count() { return g_count; }
