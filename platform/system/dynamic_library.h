// Loading shared objects by file name and finding their exports by name.
#pragma once

#include "platform/win32/win32.h"

// Loads the library now, resolving every symbol; null on failure. The
// library's own symbols stay private to it (they are not made available
// to libraries loaded later).
HMODULE LoadLibraryA(const char* fileName);

// The address of the export `name`, or null.
void* GetProcAddress(HMODULE module, const char* name);

// Unloads a library loaded by LoadLibraryA; non-zero on success.
BOOL FreeLibrary(HMODULE module);
