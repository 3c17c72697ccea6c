/* Preloaded into a program under measurement (ours, the peer, the empty
 * window) to see every program the same way: it counts presented frames and
 * notes the time of the first. At exit it appends one line to the file named
 * by GT_SWAP_LOG: "frames first_frame_seconds cpu_seconds peak_kb
 * warm_frames warm_cpu_seconds warm_peak_kb", the last three counting only the
 * frames after the first GT_WARM_FRAMES (default 30), so start-up is left out
 * of them (warm_peak_kb: the peak memory when those frames began), and
 * "mark_peak_kb", the peak memory at frame GT_MARK_FRAME (default: the same),
 * then "rest_cpu_seconds rest_wall_seconds": the CPU used and the time passed
 * from the last presented frame to the exit, what a screen at rest costs.
 * With GT_EXIT_AFTER_FIRST_FRAME=1 the program ends right after its first
 * presented frame, which measures start-up to the first picture.
 * With GT_PLAY_AT=N it plays a little, for a program that has no player of its
 * own: a left click at frame N (past a level's intro), then from there a slow
 * sweep of the mouse every frame, which tilts a level and keeps a ball rolling. */
#define _GNU_SOURCE
#include <SDL2/SDL_events.h>
#include <dlfcn.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

static long frames;
static long warmAt = -1;
static double warmCpu;
static long warmPeakKb;
static long markPeakKb = -1;
static double first = -1;
static double startSeconds;  /* process start, seconds since boot */
static double lastCpu, lastAt;  /* at the last presented frame */

static double Now(void) {
    struct timespec t;
    clock_gettime(CLOCK_BOOTTIME, &t);
    return (double)t.tv_sec + (double)t.tv_nsec / 1e9;
}

static double Since(void) { return Now() - startSeconds; }

/* The process start from /proc (field 22, in clock ticks since boot), so the
 * dynamic loader's time counts too. */
__attribute__((constructor)) static void Begin(void) {
    startSeconds = Now();
    FILE* f = fopen("/proc/self/stat", "r");
    if (!f) return;
    char buf[4096];
    size_t n = fread(buf, 1, sizeof buf - 1, f);
    fclose(f);
    buf[n] = 0;
    char* p = strrchr(buf, ')');
    if (!p) return;
    int field = 2;
    for (char* t = strtok(p + 1, " "); t; t = strtok(NULL, " "))
        if (++field == 22) {
            startSeconds = (double)strtoull(t, NULL, 10) / (double)sysconf(_SC_CLK_TCK);
            break;
        }
}

/* Every thread of the process: the software renderer draws on several. */
static double Cpu(long* peakKb) {
    struct rusage self;
    getrusage(RUSAGE_SELF, &self);
    if (peakKb) *peakKb = self.ru_maxrss;
    return (double)self.ru_utime.tv_sec + (double)self.ru_utime.tv_usec / 1e6 + (double)self.ru_stime.tv_sec +
           (double)self.ru_stime.tv_usec / 1e6;
}

static int reported;

static void Report(void) {
    const char* path = getenv("GT_SWAP_LOG");
    if (!path || reported) return;
    reported = 1;
    long peak = 0;
    const double cpu = Cpu(&peak);
    FILE* f = fopen(path, "a");
    if (!f) return;
    const long warmPeak = warmAt < 0 ? peak : warmPeakKb;
    fprintf(f, "%ld %.4f %.4f %ld %ld %.4f %ld %ld %.4f %.4f\n", frames, first, cpu, peak,
            warmAt < 0 ? 0 : frames - warmAt, warmAt < 0 ? 0.0 : cpu - warmCpu, warmPeak,
            markPeakKb < 0 ? warmPeak : markPeakKb, cpu - lastCpu, Since() - lastAt);
    fclose(f);
}

__attribute__((destructor)) static void End(void) { Report(); }

/* Events go in through SDL's own queue, found at run time: the program's SDL. */
static void Push(SDL_Event* e) {
    static int (*push)(SDL_Event*) = 0;
    if (!push) push = (int (*)(SDL_Event*))dlsym(RTLD_DEFAULT, "SDL_PushEvent");
    if (push) push(e);
}

static void Play(void) {
    const char* at = getenv("GT_PLAY_AT");
    if (!at) return;
    const long start = atol(at);
    if (frames < start) return;
    SDL_Event e;
    memset(&e, 0, sizeof e);
    if (frames == start) {
        e.type = SDL_MOUSEBUTTONDOWN;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = SDL_PRESSED;
        e.button.clicks = 1;
        Push(&e);
        e.type = SDL_MOUSEBUTTONUP;
        e.button.state = SDL_RELEASED;
        Push(&e);
        return;
    }
    e.type = SDL_MOUSEMOTION;
    const double t = (double)(frames - start) / 40.0;
    e.motion.xrel = (int)lround(3.0 * sin(t));
    e.motion.yrel = (int)lround(2.0 * cos(t * 0.7));
    e.motion.x = 270 + e.motion.xrel;
    e.motion.y = 480 + e.motion.yrel;
    Push(&e);
}

static void Presented(void) {
    ++frames;
    lastCpu = Cpu(NULL);
    lastAt = Since();
    Play();
    if (frames == 1) {
        first = Since();
        const char* e = getenv("GT_EXIT_AFTER_FIRST_FRAME");
        if (e && e[0] == '1') {
            Report();
            _exit(0);
        }
    }
    const char* warm = getenv("GT_WARM_FRAMES");
    if (frames == (warm ? atol(warm) : 30)) {
        warmAt = frames;
        warmCpu = Cpu(&warmPeakKb);
    }
    const char* mark = getenv("GT_MARK_FRAME");
    if (mark && frames == atol(mark)) Cpu(&markPeakKb);
    const char* most = getenv("GT_MAX_FRAMES");
    if (most && frames >= atol(most)) {
        Report();
        _exit(0);
    }
}

void SDL_GL_SwapWindow(SDL_Window* window) {
    static void (*real)(SDL_Window*) = 0;
    if (!real) real = (void (*)(SDL_Window*))dlsym(RTLD_NEXT, "SDL_GL_SwapWindow");
    real(window);
    Presented();
}

/* SDL 1.2 programs present through this one. */
void SDL_GL_SwapBuffers(void) {
    static void (*real)(void) = 0;
    if (!real) real = (void (*)(void))dlsym(RTLD_NEXT, "SDL_GL_SwapBuffers");
    if (real) real();
    Presented();
}
