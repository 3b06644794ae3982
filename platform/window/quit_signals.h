// SIGTERM and SIGINT end the saver in order: the handlers only note the
// signal, and the message queue turns it into WM_QUIT at its next look.
// Screen-saver hosts stop their savers with SIGTERM.
#pragma once

// Installs the handlers and tells SDL to leave the two signals alone.
// Call before SDL starts.
void InstallQuitSignals();

// True once per signal received since the last call.
bool TakeQuitSignal();
