/*
 * Opens the settings key, moves single DWORD values in and out of it, and closes it again after
 * writing.
 */
#include "shell/registry_values.h"

HKEY OpenSettingsKey(DWORD access) {
  HKEY key = nullptr;
  DWORD disposition = 0;
  // This call opens a key that exists and creates one that does not, so a first run needs no path
  // of its own.
  if (RegCreateKeyExA(HKEY_CURRENT_USER, kSettingsKey, 0, nullptr, REG_OPTION_NON_VOLATILE, access, nullptr, &key,
                      &disposition) != ERROR_SUCCESS) {
    return nullptr;
  }
  return key;
}

DWORD QueryDword(HKEY key, const char* name) {
  DWORD value = 0;
  DWORD type = 0;
  DWORD size = sizeof value;
  RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
  return value;
}

void WriteDword(HKEY key, const char* name, DWORD value) {
  RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
}

void FinishWriting(HKEY key) {
  RegFlushKey(key);
  RegCloseKey(key);
}
