/*
 * Turns a surface format into its storage sizes. DescribeFormat supplies the FormatInfo from which
 * RowPitch and RowCount work out a level's bytes, so pitch times rows is the level's size for
 * plain and block formats alike.
 */
#include "platform/d3d8/common/format_info.h"

namespace d3d8 {

bool DescribeFormat(D3DFORMAT format, FormatInfo* info) {
  // Filled locally and copied out at the end, so an unknown format leaves the caller's `info` as
  // it was.
  FormatInfo f;
  switch (format) {
    case D3DFMT_A8R8G8B8:
      f.bytesPerPixel = 4;
      f.hasAlpha = true;
      break;
    case D3DFMT_X8R8G8B8: f.bytesPerPixel = 4; break;
    case D3DFMT_R8G8B8: f.bytesPerPixel = 3; break;
    case D3DFMT_R5G6B5: f.bytesPerPixel = 2; break;
    case D3DFMT_X1R5G5B5: f.bytesPerPixel = 2; break;
    case D3DFMT_A1R5G5B5:
      f.bytesPerPixel = 2;
      f.hasAlpha = true;
      break;
    case D3DFMT_A4R4G4B4:
      f.bytesPerPixel = 2;
      f.hasAlpha = true;
      break;
    case D3DFMT_DXT1:
      f.blockBytes = 8;
      f.hasAlpha = true;
      break;
    case D3DFMT_DXT2:
    case D3DFMT_DXT3:
    case D3DFMT_DXT4:
    case D3DFMT_DXT5:
      f.blockBytes = 16;
      f.hasAlpha = true;
      break;
    default: return false;
  }
  *info = f;
  return true;
}

UINT RowPitch(const FormatInfo& info, UINT width) {
  // A partly covered block still takes its full bytes: a DXT1 row 5 pixels wide needs (5 + 3) / 4
  // = 2 blocks, 16 bytes. Plain rows have no padding.
  return info.compressed() ? ((width + 3) / 4) * info.blockBytes : width * info.bytesPerPixel;
}

UINT RowCount(const FormatInfo& info, UINT height) { return info.compressed() ? (height + 3) / 4 : height; }

bool IsDxtFormat(D3DFORMAT format) {
  return format == D3DFMT_DXT1 || format == D3DFMT_DXT2 || format == D3DFMT_DXT3 || format == D3DFMT_DXT4 ||
         format == D3DFMT_DXT5;
}

UINT FullMipCount(UINT width, UINT height) {
  UINT levels = 1;
  // The longer side decides: 256 x 64 halves eight times to reach 1, which gives 9 levels.
  for (UINT side = width > height ? width : height; side > 1; side >>= 1) ++levels;
  return levels;
}

}  // namespace d3d8
