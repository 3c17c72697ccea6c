#pragma once
// A seam for crash tests. Every place where a write reaches the disk (the
// atomic file writer, a committed preference) reports here. Armed with N, the
// Nth report kills the process on the spot (SIGKILL: no destructors, no
// flushing), as a crash or a phone killing the app would. Unarmed it only
// counts. GLOBETROT_CRASH_AT=N in the environment arms it at start-up.
class CrashPoint {
public:
    static void Reached();
    static void Arm(long n);
    static long Count();
};
