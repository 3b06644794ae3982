// Marks of the start-up for the timing scripts under bench/: with
// OCELOFT_STARTUP_TRACE=1 in the environment, each mark writes one line
// "oceloft-startup NAME MS" to standard error, MS being the wall-clock
// time in milliseconds since the epoch (the script compares it with the
// moment it started the process). Without the variable it does nothing.
// The marks: loading-picture, first-frame, and shutdown (the orderly end
// begins; the frame-pacing check counts the frames up to it).
#pragma once

void TraceStartup(const char* mark);
