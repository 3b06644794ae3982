// Starting other programs: always with an argument vector, never through a
// shell, so nothing in an argument (a web address, say) is interpreted.
#pragma once

#include "platform/win32/win32.h"

// Starts `argv[0]` (looked up in PATH) with `argv`, which ends with a null
// entry. Does not wait for it; the child is reaped so it leaves no zombie.
// Returns true when the program was started.
bool SpawnProgram(const char* const argv[]);

constexpr INT SW_SHOWNORMAL = 1;

// Opens `file` (a web address) with the desktop's handler (xdg-open) when
// `operation` is "open" or null. Returns a value above 32 when the handler
// was started, as callers of the shell's open operation expect.
HINSTANCE ShellExecuteA(HWND owner, const char* operation, const char* file, const char* parameters,
                        const char* directory, INT show);
