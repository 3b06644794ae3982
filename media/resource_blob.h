// A "MediaData" resource held in memory, read front to back.
#pragma once

#include <cstring>

#include "platform/win32/win32.h"

// The bytes of one loaded resource and a read cursor into them. The blob
// does not own its bytes: resources stay mapped for the life of the
// process, and tests may point a blob at any buffer of their own.
struct ResourceBlob {
  const BYTE* data = nullptr;  // null when the resource was not found
  DWORD size = 0;              // 0 when the resource was not found
  DWORD position = 0;          // next byte a Read copies

  // Copies `count` bytes from the cursor and advances it. Copies nothing
  // and answers false when count is 0 or fewer than count bytes are left.
  bool Read(void* to, DWORD count) {
    if (count == 0 || data == nullptr || position > size || count > size - position) {
      return false;
    }
    std::memcpy(to, data + position, count);
    position += count;
    return true;
  }
};

// Points `blob` at the "MediaData" resource `id` of the executable, or
// leaves it empty (null, 0, 0) when there is none. Nothing is reported.
void LoadResourceBlob(ResourceBlob& blob, UINT id);
