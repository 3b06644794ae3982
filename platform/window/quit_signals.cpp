/*
 * Keeps SIGTERM and SIGINT as one flag that a handler sets and a later poll clears.
 */
#include "platform/window/quit_signals.h"

#include <SDL2/SDL_hints.h>

#include <csignal>

namespace {

// A sig_atomic_t is written whole even when the handler interrupts its reader.
volatile std::sig_atomic_t g_signalled = 0;

void NoteSignal(int) { g_signalled = 1; }

}  // namespace

void InstallQuitSignals() {
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  struct sigaction action = {};
  action.sa_handler = NoteSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
}

bool TakeQuitSignal() {
  if (!g_signalled) return false;
  g_signalled = 0;
  return true;
}
