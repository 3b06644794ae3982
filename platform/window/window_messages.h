// What the system does with a window message nobody handled. Our windows
// need no default processing (SDL and X do the moving, sizing and
// painting of the frame), so the answer is always 0.
#pragma once

#include "platform/win32/win32.h"

inline LRESULT DefWindowProcA(HWND, UINT, WPARAM, LPARAM) { return 0; }
