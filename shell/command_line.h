// The screen-saver switches of a Windows-style command line, e.g.
// "oceloft.scr /p 1234": the program path, then the first '/' or '-'
// followed by a letter (either case) and, for a, c and p, a window handle
// somewhere after the letter.
#pragma once

#include "platform/win32/win32.h"
#include "shell/saver_mode.h"

// Returns the mode and sets `parentWindow` to the handle found (0 when
// there is none).
SaverMode ParseSaverCommandLine(const char* text, HWND& parentWindow);
