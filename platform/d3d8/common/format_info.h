// Memory layout of the surface formats the stand-in stores: bytes per
// pixel for the plain formats, 4x4 blocks for the DXT ones.
#pragma once

#include "platform/d3d8/d3d8.h"

namespace d3d8 {

struct FormatInfo {
  UINT bytesPerPixel = 0;  // plain formats
  UINT blockBytes = 0;     // DXT formats: bytes per 4x4 block
  bool hasAlpha = false;
  bool compressed() const { return blockBytes != 0; }
};

// False for formats no texture or buffer of ours can hold.
bool DescribeFormat(D3DFORMAT format, FormatInfo* info);

// Bytes from one row (of pixels, or of blocks) to the next, and the number
// of such rows, for a level of the given size.
UINT RowPitch(const FormatInfo& info, UINT width);
UINT RowCount(const FormatInfo& info, UINT height);

bool IsDxtFormat(D3DFORMAT format);

// Size of mip level `level` of a texture whose top level is `size`.
constexpr UINT MipSize(UINT size, UINT level) {
  UINT s = level >= 32 ? 0 : size >> level;
  return s == 0 ? 1 : s;
}

// Levels of a complete chain down to 1 x 1.
UINT FullMipCount(UINT width, UINT height);

}  // namespace d3d8
