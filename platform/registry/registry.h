// The registry of the current user, kept in one text file:
// ${XDG_CONFIG_HOME:-$HOME/.config}/oceloft/registry.reg (format in
// registry_document.h). The saver reads and writes REG_DWORD values only;
// every other line of the file stays as it is.
//
// Opening a key (for reading or writing) always succeeds and creates it in
// the handle's view. The file is read only when it is a regular file of at
// most 8 MiB, and parsed once per run (again only when it changes); a
// missing file, or anything else at its place (a folder, a device, a pipe,
// a file too large or unreadable), reads as a key without values. Values
// set through a handle are written when the handle is flushed or closed:
// with the folder locked, the temporary files of saves that were killed
// are removed, the file is read again, the handle's values are put into
// it, and the result replaces the file atomically (temporary file in the
// same folder, fsync, rename), so every other key and value stays as it
// was and a crash never leaves half a file. A file that is there but could
// not be read is never replaced. Read-only handles never write.
#pragma once

#include <cstdint>

#include "platform/win32/win32.h"

struct RegistryKey;
using HKEY = RegistryKey*;

inline HKEY const HKEY_CURRENT_USER = reinterpret_cast<HKEY>(static_cast<std::uintptr_t>(0x80000001u));

constexpr LONG ERROR_SUCCESS = 0;
constexpr LONG ERROR_FILE_NOT_FOUND = 2;
constexpr LONG ERROR_ACCESS_DENIED = 5;
constexpr LONG ERROR_INVALID_HANDLE = 6;
constexpr LONG ERROR_WRITE_FAULT = 29;
constexpr LONG ERROR_INVALID_PARAMETER = 87;
constexpr LONG ERROR_MORE_DATA = 234;

constexpr DWORD REG_DWORD = 4;
constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
constexpr DWORD REG_CREATED_NEW_KEY = 1;
constexpr DWORD REG_OPENED_EXISTING_KEY = 2;
constexpr DWORD KEY_QUERY_VALUE = 0x0001;
constexpr DWORD KEY_SET_VALUE = 0x0002;
constexpr DWORD KEY_READ = 0x20019;
constexpr DWORD KEY_WRITE = 0x20006;

// `key` is HKEY_CURRENT_USER or an open key; `subKey` is relative to it,
// with '\' between the parts. `className` and `security` are not used.
LONG RegCreateKeyExA(HKEY key, const char* subKey, DWORD reserved, char* className, DWORD options, DWORD access,
                     void* security, HKEY* result, DWORD* disposition);
// A DWORD value: fills up to `*size` bytes of `data` (4 needed), sets
// `*type` and `*size`. A null `data` only asks for type and size.
LONG RegQueryValueExA(HKEY key, const char* name, DWORD* reserved, DWORD* type, BYTE* data, DWORD* size);
// Only REG_DWORD of 4 bytes, on a key opened with KEY_SET_VALUE.
LONG RegSetValueExA(HKEY key, const char* name, DWORD reserved, DWORD type, const BYTE* data, DWORD size);
// Writes the handle's values now; ERROR_WRITE_FAULT when the file cannot be replaced.
LONG RegFlushKey(HKEY key);
// Writes what is still unwritten, then frees the handle.
LONG RegCloseKey(HKEY key);
