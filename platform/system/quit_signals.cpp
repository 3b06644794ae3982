/*
 * Turns the quit signals into a flag plus a readable pipe, so that code which polls and code which
 * waits both learn of them. The handler sets both; the sleep, the immediate mode and the final
 * exit act on the flag, and the sleep also waits on the pipe when there is one.
 */
#include "platform/system/quit_signals.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

constexpr int kQuitSignals[] = {SIGTERM, SIGINT, SIGHUP};

volatile std::sig_atomic_t g_signal = 0;
volatile std::sig_atomic_t g_immediate = 0;
int g_pipe[2] = {-1, -1};

void NoteSignal(int number) {
  // _exit may be called from a handler, while exit may not; SIGTERM (15) gives status 143.
  if (g_immediate) _exit(128 + number);
  // write may change errno under the code that was interrupted.
  const int saved = errno;
  if (g_signal == 0) g_signal = number;
  if (g_pipe[1] >= 0) {
    const char byte = 1;
    // Non-blocking: a full pipe is readable already.
    [[maybe_unused]] const ssize_t written = write(g_pipe[1], &byte, 1);
  }
  errno = saved;
}

bool MakePipe() {
  if (pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) == 0) return true;
  g_pipe[0] = g_pipe[1] = -1;
  return false;
}

}  // namespace

void InstallQuitSignals() {
  // SDL reads its hints from the environment too; SDL would otherwise turn
  // SIGINT and SIGTERM into an event of its own, and only in its pump.
  setenv("SDL_NO_SIGNAL_HANDLERS", "1", 1);
  if (g_pipe[0] < 0) MakePipe();
  struct sigaction action = {};
  action.sa_handler = NoteSignal;
  sigemptyset(&action.sa_mask);
  // Holds back the other quit signals while the handler runs, so its test and store of the first
  // number are not interleaved.
  for (const int number : kQuitSignals) sigaddset(&action.sa_mask, number);
  action.sa_flags = SA_RESTART;
  for (const int number : kQuitSignals) sigaction(number, &action, nullptr);
  // A parent may have started us with them blocked.
  sigset_t unblock;
  sigemptyset(&unblock);
  for (const int number : kQuitSignals) sigaddset(&unblock, number);
  sigprocmask(SIG_UNBLOCK, &unblock, nullptr);
}

int QuitSignalNumber() { return g_signal; }

void SetQuitSignalsImmediate(bool immediate) {
  g_immediate = immediate ? 1 : 0;
  // Covers a signal noted before the mode was switched on; the flag is set first, so one arriving
  // in between ends the process in the handler.
  if (immediate && g_signal != 0) _exit(128 + g_signal);
}

int QuitSignalDescriptor() { return g_pipe[0]; }

void SleepUnlessQuit(long long microseconds) {
  if (microseconds <= 0 || g_signal != 0) return;
  timespec wait{static_cast<time_t>(microseconds / 1000000), static_cast<long>(microseconds % 1000000) * 1000};
  if (g_pipe[0] < 0) {
    // nanosleep writes the remaining time back into wait, so an unrelated signal does not lengthen
    // the sleep.
    while (nanosleep(&wait, &wait) != 0 && errno == EINTR && g_signal == 0) {
    }
    return;
  }
  pollfd quit = {g_pipe[0], POLLIN, 0};
  // The byte stays in the pipe, so a signal that lands after the flag test above still ends this
  // wait at once.
  ppoll(&quit, 1, &wait, nullptr);
}

void EndProcessAfterQuitSignal(int status) {
  const int number = g_signal;
  if (number == 0) return;
  std::fflush(nullptr);
  if (number == SIGINT) {
    std::signal(number, SIG_DFL);
    raise(number);
  }
  _exit(status);
}
