// How the saver's settings sit in the registry: every value a REG_DWORD
// under one key of the current user; flags stored as 2 (on) and 1 (off);
// a 0, like a missing value, means "keep what the record holds".
#pragma once

#include "platform/registry/registry.h"
#include "platform/win32/win32.h"

inline constexpr const char* kSettingsKey = "Software\\Brindlework\\Oceloft";

// Opens the settings key for reading or writing (creating it); null on failure.
HKEY OpenSettingsKey(DWORD access);

// The stored DWORD, or 0 when it is absent (the buffer is cleared first).
DWORD QueryDword(HKEY key, const char* name);

// 2 sets the flag, 1 clears it, anything else leaves it.
template <typename Flag>
void ReadFlag(HKEY key, const char* name, Flag& flag) {
  const DWORD stored = QueryDword(key, name);
  if (stored == 2) flag = true;
  if (stored == 1) flag = false;
}

// A non-zero stored number replaces the field.
inline void ReadNumber(HKEY key, const char* name, DWORD& field) {
  if (const DWORD stored = QueryDword(key, name)) field = stored;
}

void WriteDword(HKEY key, const char* name, DWORD value);
inline void WriteFlag(HKEY key, const char* name, bool on) { WriteDword(key, name, on ? 2 : 1); }

// Flushes and closes a key opened for writing.
void FinishWriting(HKEY key);
