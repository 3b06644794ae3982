// SIGTERM, SIGINT and SIGHUP end the saver in order, whatever it is doing.
// The handler only notes the signal and writes one byte into a pipe whose
// reading end is never drained: once a signal has come, that descriptor
// stays readable for the rest of the process, so every wait of the program
// (the message pump, the frame pacing, the GTK loops of the boxes and the
// dialog) can watch it and wakes at once, and the loading checks the flag
// between its steps. Screen-saver hosts stop their savers with SIGTERM; a
// closed terminal sends SIGHUP.
#pragma once

// Installs the handlers and tells SDL to leave the signals alone. Call it
// first thing in main, before SDL or GTK start.
void InstallQuitSignals();

// The number of the first quit signal received, 0 while none came.
int QuitSignalNumber();
inline bool QuitSignalReceived() { return QuitSignalNumber() != 0; }

// A descriptor that becomes readable when a quit signal arrives and stays
// so; -1 before InstallQuitSignals.
int QuitSignalDescriptor();

// While on, a quit signal ends the process at once with status 128 plus
// its number: for the stretches before the saver has anything to put in
// order, such as waiting for a display that may never answer.
void SetQuitSignalsImmediate(bool immediate);

// Sleeps up to `microseconds`, less when a quit signal arrives first.
void SleepUnlessQuit(long long microseconds);

// After the orderly end, when a quit signal came: the process ends here,
// without its exit handlers and its libraries' teardown (Mesa's and LLVM's
// destructors, the sound device's close), whose work the kernel does
// anyway; standard I/O is flushed first. SIGTERM and SIGHUP are the normal
// way out of a saver: the exit status is `status`. SIGINT ends the process
// by SIGINT itself (default action restored), as a shell expects of a
// program it interrupted with Ctrl-C: a script's loop around us then stops
// too. Returns when no quit signal came.
void EndProcessAfterQuitSignal(int status);
