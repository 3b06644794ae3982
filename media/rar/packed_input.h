// The packed bytes of one archive entry, read from its blob.
#pragma once

#include "media/resource_blob.h"

namespace rar {

class PackedInput {
 public:
  PackedInput(ResourceBlob& blob, DWORD packedSize) : blob_(blob), packedLeft_(packedSize) {}

  // Reads min(count, bytes left) bytes in one blob read. Answers the count
  // read: 0 when count is 0, nothing is left or the blob cannot supply them.
  DWORD Read(BYTE* to, DWORD count) {
    if (count > packedLeft_) count = packedLeft_;
    if (count == 0 || !blob_.Read(to, count)) return 0;
    packedLeft_ -= count;
    return count;
  }

  DWORD packedLeft() const { return packedLeft_; }

 private:
  ResourceBlob& blob_;
  DWORD packedLeft_;
};

}  // namespace rar
