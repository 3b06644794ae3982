/* Counts the frames a GL program presents: preloaded (LD_PRELOAD), it
 * stands in front of glXSwapBuffers, eglSwapBuffers (XScreenSaver's hacks
 * present through EGL) and SDL_GL_SwapWindow, passes every
 * call on, and keeps the count in the file SWAP_COUNTER_FILE (a decimal
 * number, rewritten at every swap), where a script can read it at any time.
 * Built and used by bench/run/cpu_beside_peers.sh. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

static unsigned long swaps;
static int counter_fd = -2;

static void note_swap(void) {
  char text[32];
  int length;
  if (counter_fd == -2) {
    const char *name = getenv("SWAP_COUNTER_FILE");
    counter_fd = name ? open(name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644) : -1;
  }
  ++swaps;
  if (counter_fd < 0) return;
  length = snprintf(text, sizeof text, "%lu\n", swaps);
  if (pwrite(counter_fd, text, (size_t)length, 0) < 0) return;
}

void glXSwapBuffers(void *display, unsigned long drawable) {
  static void (*next)(void *, unsigned long);
  if (!next) next = (void (*)(void *, unsigned long))dlsym(RTLD_NEXT, "glXSwapBuffers");
  note_swap();
  next(display, drawable);
}

unsigned eglSwapBuffers(void *display, void *surface) {
  static unsigned (*next)(void *, void *);
  if (!next) next = (unsigned (*)(void *, void *))dlsym(RTLD_NEXT, "eglSwapBuffers");
  note_swap();
  return next(display, surface);
}

void SDL_GL_SwapWindow(void *window) {
  static void (*next)(void *);
  if (!next) next = (void (*)(void *))dlsym(RTLD_NEXT, "SDL_GL_SwapWindow");
  note_swap();
  next(window);
}
