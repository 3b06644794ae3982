// Private temporary files: the user's temporary folder, and files created
// there with a fixed prefix and a unique tail, readable and writable by the
// owner only (mode 0600), so no other user can swap or read what we put
// there (the audio library is run from such a file).
#pragma once

#include "platform/win32/win32.h"

constexpr DWORD MAX_PATH = 260;

// Writes the temporary folder, ending in '/', into `buffer` ($TMPDIR when
// set, otherwise the system's default). Returns the length written without
// the terminator, or the size needed when `size` is too small (buffer left
// alone), or 0 on failure.
DWORD GetTempPathA(DWORD size, char* buffer);

// Creates a new empty file named `folder` + `prefix` + a unique tail and
// writes its name into `name` (at least MAX_PATH bytes). `unique` must be
// 0: a fresh name is always made. Returns non-zero on success, 0 when the
// file cannot be created or the name would not fit.
UINT GetTempFileNameA(const char* folder, const char* prefix, UINT unique, char* name);

// Removes a file; non-zero on success.
BOOL DeleteFileA(const char* name);
