// How a screen-saver host of the X Window System starts its savers:
// "--root" draws into the window named by XSCREENSAVER_WINDOW (or into the
// root window when that is not set), "--window-id ID" into the window ID.
// Both are also taken with one dash ("-root", "-window-id"), and before
// the screen-saver switches, which no such host ever writes.
#pragma once

#include <string>

#include "platform/win32/win32.h"

struct HostRequest {
  bool root = false;         // --root
  bool windowGiven = false;  // --window-id ID, which wins over --root
  HWND window = 0;
  bool Requested() const { return root || windowGiven; }
};

// A window id as a host writes it: decimal, or hexadecimal after "0x" or
// "0X". False for anything else: empty, a sign, blanks, trailing junk, 0,
// or a value that does not fit in 32 bits.
bool ParseWindowId(const std::string& text, HWND& window);

// When argv[at] is a host option, takes it and its value into `request`
// and returns how many arguments it used (1 or 2); 0 when it is not one;
// -1 with `problem` set when its value is missing or wrong.
int TakeHostOption(int argc, const char* const* argv, int at, HostRequest& request, std::string& problem);

// The window the request names: the one given, else XSCREENSAVER_WINDOW,
// else `rootWindow`. 0 with `problem` set when XSCREENSAVER_WINDOW holds
// no window id.
HWND ChooseHostWindow(const HostRequest& request, const char* environmentWindow, HWND rootWindow, std::string& problem);
