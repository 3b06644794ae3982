// Resources embedded in the executable, found by type and id.
//
// The build makes them from resources/manifest.txt, one resource a line:
//
//     TYPE ID FILE [TARGET]
//
//   TYPE    a type name such as MediaData, SOUND or BASS, or a decimal type
//           number; the names BITMAP, ICON, DIALOG and RCDATA stand for the
//           standard numbers 2, 3, 5 and 10 (RT_BITMAP, ...).
//   ID      the decimal id.
//   FILE    a path relative to the source tree, or @BUILD@/path for a file
//           the build produces; TARGET then names the CMake target that
//           produces it, so the table is rebuilt after it.
//   Blank lines and lines starting with '#' are ignored.
//
// A resource holds its file's bytes exactly as they stand: a BITMAP is a
// whole .bmp file (file header included), an ICON a whole .ico file.
// The bytes are embedded with .incbin into the object library
// `oceloft_resources`, which the executable links (tests that need the
// real table link it too). A program without that library sees no
// resources. Type names compare without regard to case; a missing
// resource is an empty result, never an error.
//
// Every pointer handed out stays valid for the whole process.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/win32/win32.h"

// One entry of the generated table. `typeName` is null for a numbered type.
struct EmbeddedResource {
  const char* typeName;
  UINT typeNumber;
  UINT id;
  const BYTE* begin;
  const BYTE* end;
};

struct EmbeddedResourceTable {
  const EmbeddedResource* entries;
  std::size_t count;
};

// The bytes of one resource; empty (null, 0) when it does not exist.
struct ResourceBytes {
  const BYTE* data = nullptr;
  DWORD size = 0;
  explicit operator bool() const { return data != nullptr; }
};

ResourceBytes FindEmbeddedResource(const char* typeName, UINT id);
ResourceBytes FindEmbeddedResource(UINT typeNumber, UINT id);

// Takes the resource's pages out of the process's resident memory, for a
// resource read through once (a media archive after the loading): they
// stay in the executable's file and are read from it again if the bytes
// are used once more. Does nothing while a test's table is installed.
void ReleaseEmbeddedResourcePages(const char* typeName, UINT id);

// Tests install a table of their own (fixtures); null restores the
// embedded one. The table must outlive its use.
void SetResourceTableForTesting(const EmbeddedResourceTable* table);

// The same lookups in the Windows vocabulary the media code is written in.
// Integer ids and type numbers travel as MAKEINTRESOURCEA pointers.
using HRSRC = const EmbeddedResource*;
using HGLOBAL = const void*;

inline const char* MAKEINTRESOURCEA(UINT id) {
  return reinterpret_cast<const char*>(static_cast<std::uintptr_t>(id & 0xFFFF));
}
inline bool IS_INTRESOURCE(const char* name) { return (reinterpret_cast<std::uintptr_t>(name) >> 16) == 0; }

inline const char* const RT_BITMAP = MAKEINTRESOURCEA(2);
inline const char* const RT_ICON = MAKEINTRESOURCEA(3);
inline const char* const RT_DIALOG = MAKEINTRESOURCEA(5);
inline const char* const RT_RCDATA = MAKEINTRESOURCEA(10);

// With a null name: a non-null handle standing for the executable.
HMODULE GetModuleHandleA(const char* name);
// `name` must be an integer id; `type` a name or an integer type.
HRSRC FindResourceA(HMODULE module, const char* name, const char* type);
HGLOBAL LoadResource(HMODULE module, HRSRC resource);
const void* LockResource(HGLOBAL loaded);
DWORD SizeofResource(HMODULE module, HRSRC resource);
