// Message boxes. Where an X display exists and OCELOFT_NO_DIALOGS is not
// 1, a modal GTK box waits for the user; otherwise (headless runs, every
// test) caption and text go to standard error and the call returns at
// once, so no automated run can ever wait on a box.
#pragma once

#include "platform/win32/win32.h"

// Shows `text` under `caption` with the icon named in `style` (MB_ICON*).
// Only MB_OK boxes are used by the saver: the result is always IDOK.
// `owner` is accepted for the callers' sake; the box is never parented
// to a saver window (a modal box over a topmost full-screen window would
// be hidden behind it).
INT MessageBoxA(HWND owner, const char* text, const char* caption, UINT style);
