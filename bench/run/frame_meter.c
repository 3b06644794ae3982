/* Counts the frames a program shows, for bench/run/peer_ratios.sh: loaded
 * with LD_PRELOAD, it stands in front of eglSwapBuffers and glXSwapBuffers
 * (the GL hacks call one of them straight) and SDL_GL_SwapWindow (the saver
 * calls that; SDL reaches GLX through a pointer of its own, which no
 * preload sees), passes each call on, and keeps time.
 *
 * Environment:
 *   FRAME_METER_OUT      file that receives one line of figures (required)
 *   FRAME_METER_START    wall clock, in seconds since the epoch, read just
 *                         before the program was started
 *   FRAME_METER_WARMUP   seconds after the first swap before counting (1)
 *   FRAME_METER_SECONDS  seconds of counting (4)
 * When the counting time is over, the line is written and the process ends
 * on the spot (_exit): "frames N seconds S cpu C maxrss KB swap1 MS swap3 MS",
 * C being the CPU seconds of all the process's threads over those frames,
 * KB the peak resident memory so far, and swap1 and swap3 the milliseconds
 * from the start to the first and third swap. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

static long swaps;
static double swapAt[3];
static double countFrom = -1.0, cpuFrom;
static long framesFrom;

static double Now(void) {
  struct timespec t;
  clock_gettime(CLOCK_REALTIME, &t);
  return (double)t.tv_sec + (double)t.tv_nsec * 1e-9;
}

static double CpuSeconds(const struct rusage* u) {
  return (double)u->ru_utime.tv_sec + (double)u->ru_utime.tv_usec * 1e-6 + (double)u->ru_stime.tv_sec +
         (double)u->ru_stime.tv_usec * 1e-6;
}

static double Setting(const char* name, double fallback) {
  const char* value = getenv(name);
  return value && *value ? atof(value) : fallback;
}

static void Counted(void) {
  double now = Now();
  if (swaps < 3) swapAt[swaps] = now;
  ++swaps;
  struct rusage usage;
  if (countFrom < 0.0) {
    if (now - swapAt[0] < Setting("FRAME_METER_WARMUP", 1.0)) return;
    getrusage(RUSAGE_SELF, &usage);
    countFrom = now;
    cpuFrom = CpuSeconds(&usage);
    framesFrom = swaps;
    return;
  }
  if (now - countFrom < Setting("FRAME_METER_SECONDS", 4.0)) return;
  getrusage(RUSAGE_SELF, &usage);
  const char* out = getenv("FRAME_METER_OUT");
  FILE* file = out ? fopen(out, "w") : NULL;
  if (file) {
    double start = Setting("FRAME_METER_START", swapAt[0]);
    fprintf(file, "frames %ld seconds %.4f cpu %.4f maxrss %ld swap1 %.1f swap3 %.1f\n", swaps - framesFrom,
            now - countFrom, CpuSeconds(&usage) - cpuFrom, usage.ru_maxrss, (swapAt[0] - start) * 1000.0,
            (swapAt[2] - start) * 1000.0);
    fclose(file);
  }
  _exit(0);
}

typedef void (*GlxSwap)(void* display, unsigned long drawable);
typedef void (*SdlSwap)(void* window);
typedef unsigned (*EglSwap)(void* display, void* surface);

unsigned eglSwapBuffers(void* display, void* surface) {
  static EglSwap next;
  if (!next) next = (EglSwap)dlsym(RTLD_NEXT, "eglSwapBuffers");
  unsigned done = next ? next(display, surface) : 0;
  Counted();
  return done;
}

void glXSwapBuffers(void* display, unsigned long drawable) {
  static GlxSwap next;
  if (!next) next = (GlxSwap)dlsym(RTLD_NEXT, "glXSwapBuffers");
  if (next) next(display, drawable);
  Counted();
}

void SDL_GL_SwapWindow(void* window) {
  static SdlSwap next;
  if (!next) next = (SdlSwap)dlsym(RTLD_NEXT, "SDL_GL_SwapWindow");
  if (next) next(window);
  Counted();
}
