// D3DXCreateTextureFromFileInMemoryEx and its two halves: decode, size,
// format and mip chain, then the device's texture.
#include "platform/d3d8/common/format_info.h"
#include "platform/d3d8/d3dx/image_codec.h"
#include "platform/d3d8/d3dx8.h"
#include "platform/d3d8/prepared_texture.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

namespace d3d8 {

namespace {

// Zero and D3DX_DEFAULT both mean the caller left the value open; widths, heights and mip counts
// are tested with it.
bool IsDefault(UINT value) { return value == 0 || value == D3DX_DEFAULT; }

// Adds 3 and clears the two low bits: 5 becomes 8, 8 stays 8, 0 stays 0.
UINT RoundUp4(UINT v) { return (v + 3) & ~3u; }

ResampleFilter FilterFor(DWORD filter) {
  if (filter == D3DX_DEFAULT) return ResampleFilter::kTriangle;
  // The mask drops flags above the low 16 bits, so D3DX_FILTER_BOX | D3DX_FILTER_DITHER (0x80005)
  // still selects the box filter. D3DX_FILTER_LINEAR has no case of its own and gets the triangle
  // filter.
  switch (filter & 0xFFFF) {
    case D3DX_FILTER_NONE:
    case D3DX_FILTER_POINT: return ResampleFilter::kPoint;
    case D3DX_FILTER_BOX: return ResampleFilter::kBox;
    default: return ResampleFilter::kTriangle;
  }
}

// Pixels that equal the colour key (alpha included) become transparent black.
void ApplyColorKey(std::vector<std::uint8_t>& rgba, D3DCOLOR key) {
  // D3DCOLOR holds ARGB from the high byte down while pixels are stored as R, G, B, A bytes: key
  // 0xFF102030 becomes 10 20 30 FF.
  std::uint8_t k[4] = {std::uint8_t(key >> 16), std::uint8_t(key >> 8), std::uint8_t(key), std::uint8_t(key >> 24)};
  for (std::size_t i = 0; i < rgba.size(); i += 4)
    if (std::memcmp(&rgba[i], k, 4) == 0) std::memset(&rgba[i], 0, 4);
}

// Scales 0..255 to 0..2^bits-1, rounded to the nearest step: 128 in 5 bits is (128 * 31 + 127) /
// 255 = 16, and 255 gives the full 31.
unsigned Bits(std::uint8_t value, int bits) { return (unsigned(value) * ((1u << bits) - 1) + 127) / 255; }

// One row of RGBA pixels into a plain format.
void PackRow(const std::uint8_t* rgba, UINT width, D3DFORMAT format, BYTE* out) {
  for (UINT x = 0; x < width; ++x, rgba += 4) {
    std::uint8_t r = rgba[0], g = rgba[1], b = rgba[2], a = rgba[3];
    std::uint16_t packed = 0;
    switch (format) {
      case D3DFMT_A8R8G8B8:
      case D3DFMT_X8R8G8B8:
        out[4 * x] = b;
        out[4 * x + 1] = g;
        out[4 * x + 2] = r;
        out[4 * x + 3] = format == D3DFMT_A8R8G8B8 ? a : 0xFF;
        // Goes on to the next pixel, past the 16-bit store after the switch, which would overwrite
        // bytes just written.
        continue;
      case D3DFMT_R8G8B8:
        out[3 * x] = b;
        out[3 * x + 1] = g;
        out[3 * x + 2] = r;
        continue;
      // For example r=255, g=128, b=0 gives 31 << 11 | 32 << 5 | 0 = 0xFC00.
      case D3DFMT_R5G6B5: packed = std::uint16_t(Bits(r, 5) << 11 | Bits(g, 6) << 5 | Bits(b, 5)); break;
      case D3DFMT_X1R5G5B5: packed = std::uint16_t(0x8000 | Bits(r, 5) << 10 | Bits(g, 5) << 5 | Bits(b, 5)); break;
      case D3DFMT_A1R5G5B5:
        // The single alpha bit is a threshold: 127 becomes transparent, 128 opaque.
        packed = std::uint16_t((a >= 128 ? 0x8000 : 0) | Bits(r, 5) << 10 | Bits(g, 5) << 5 | Bits(b, 5));
        break;
      case D3DFMT_A4R4G4B4:
        packed = std::uint16_t(Bits(a, 4) << 12 | Bits(r, 4) << 8 | Bits(g, 4) << 4 | Bits(b, 4));
        break;
      default: break;
    }
    std::memcpy(out + 2 * x, &packed, 2);
  }
}

// Block rows [firstRow, endRow) of one level.
void CompressBlockRows(const std::uint8_t* rgba, UINT width, UINT height, D3DFORMAT format, BYTE* out, UINT pitch,
                       UINT firstRow, UINT endRow) {
  // Sixteen RGBA pixels, row by row, refilled for each block.
  std::uint8_t block[64];
  UINT blockBytes = format == D3DFMT_DXT1 ? 8 : 16;
  for (UINT by = firstRow * 4; by < endRow * 4; by += 4) {
    for (UINT bx = 0; bx < width; bx += 4) {
      for (UINT y = 0; y < 4; ++y)
        for (UINT x = 0; x < 4; ++x) {
          // Levels below 4 pixels repeat their edge to fill the block.
          UINT sx = bx + x < width ? bx + x : width - 1;
          // The clamp also serves larger levels whose sides are no multiple of 4: with height 6
          // the second block row reads rows 4, 5, 5, 5.
          UINT sy = by + y < height ? by + y : height - 1;
          std::memcpy(&block[(y * 4 + x) * 4], &rgba[(std::size_t(sy) * width + sx) * 4], 4);
        }
      // `pitch` counts bytes per row of blocks, not per row of pixels. Each block has its own
      // place in `out`, so bands can be written at the same time without a lock.
      BYTE* target = out + std::size_t(by / 4) * pitch + std::size_t(bx / 4) * blockBytes;
      if (format == D3DFMT_DXT1) {
        CompressBlockDxt1(block, target);
      } else if (format == D3DFMT_DXT2 || format == D3DFMT_DXT3) {
        // DXT2 and DXT3 share one block layout, as DXT4 and DXT5 do, so each pair shares an
        // encoder.
        CompressBlockDxt3(block, target);
      } else {
        CompressBlockDxt5(block, target);
      }
    }
  }
}

// Packing blocks is the largest part of loading the scene, and every block
// stands alone: a large level is shared out in bands of block rows to the
// processors, which sit idle while the saver starts.
void CompressLevel(const std::uint8_t* rgba, UINT width, UINT height, D3DFORMAT format, BYTE* out, UINT pitch) {
  constexpr UINT kBlocksPerTask = 1024;  // below this a thread costs more than it saves
  const UINT rows = (height + 3) / 4;
  const UINT blocks = rows * ((width + 3) / 4);
  // hardware_concurrency() may return 0, hence the max. A 256x256 level has 4096 blocks and gets
  // at most 4 tasks; a 512x512 one has 16384 and meets the cap of 8.
  UINT tasks = std::min({std::max(std::thread::hardware_concurrency(), 1u), 8u, blocks / kBlocksPerTask, rows});
  // Also catches 0 tasks, which any level under 1024 blocks gives and which the division below
  // could not take.
  if (tasks <= 1) {
    CompressBlockRows(rgba, width, height, format, out, pitch, 0, rows);
    return;
  }
  std::vector<std::thread> helpers;
  // Rounded up so the bands cover every row: 65 rows for 4 tasks make bands of 17, 17, 17 and 14.
  const UINT band = (rows + tasks - 1) / tasks;
  UINT next = band;  // the first row not handed out
  try {
    for (; next < rows; next += band)
      helpers.emplace_back(CompressBlockRows, rgba, width, height, format, out, pitch, next,
                           std::min(rows, next + band));
  } catch (const std::system_error&) {
    // No more threads to be had: what is not handed out is packed here.
  }
  // The calling thread packs the first band itself, so only the later bands need helpers.
  CompressBlockRows(rgba, width, height, format, out, pitch, 0, band);
  // `next` advances only after a thread has started, so when one fails to start it still names
  // that band's first row. After a full hand-out it is at or past `rows`, and nothing is left.
  if (next < rows) CompressBlockRows(rgba, width, height, format, out, pitch, next, rows);
  // The helpers read `rgba` and write `out`, both the caller's, so they must end before this
  // returns; destroying a thread not yet joined would also end the process.
  for (std::thread& helper : helpers) helper.join();
}

// One level packed into the texture format, rows `pitch` bytes apart.
void PackLevel(const std::uint8_t* rgba, UINT width, UINT height, D3DFORMAT format, BYTE* out, UINT pitch) {
  if (IsDxtFormat(format)) {
    CompressLevel(rgba, width, height, format, out, pitch);
  } else {
    for (UINT y = 0; y < height; ++y)
      PackRow(rgba + std::size_t(y) * width * 4, width, format, out + std::size_t(y) * pitch);
  }
}

// Everything after the decoding: size, colour key, resampling, the mip
// chain and the packing of each level.
PreparedTexture PrepareLevels(DecodedImage image, const TexturePreparation& how) {
  PreparedTexture prepared;
  // Describes the picture as decoded, before any resizing. It is filled in ahead of the format
  // check, so a refused format still reports its source.
  prepared.source = D3DXIMAGE_INFO{UINT(image.width), UINT(image.height), 1, 1,
                                   image.hasAlpha ? D3DFMT_A8R8G8B8 : D3DFMT_R8G8B8};
  D3DFORMAT format = how.format;
  if (format == D3DFMT_UNKNOWN) format = image.hasAlpha ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8;
  FormatInfo info;
  if (!DescribeFormat(format, &info)) {
    prepared.result = D3DERR_INVALIDCALL;
    return prepared;
  }

  UINT w = IsDefault(how.width) ? UINT(image.width) : how.width;
  UINT h = IsDefault(how.height) ? UINT(image.height) : how.height;
  if (how.maxWidth > 0 || how.maxHeight > 0) {
    // A picture bigger than the device takes is made smaller, not refused.
    if (w > how.maxWidth) w = how.maxWidth;
    // Each side is limited by itself, so the proportions can change: 4096x1024 under a limit of
    // 2048x2048 becomes 2048x1024.
    if (h > how.maxHeight) h = how.maxHeight;
  }
  if (info.compressed()) {
    w = RoundUp4(w);
    h = RoundUp4(h);
  }
  prepared.width = w;
  prepared.height = h;
  prepared.format = format;
  // 0 stands for the full chain, here and in the later CreateTexture call.
  prepared.mipLevels = IsDefault(how.mipLevels) ? 0 : how.mipLevels;

  std::vector<std::uint8_t> pixels = std::move(image.rgba);
  // Must come before the resampling: the match is exact, and blending would shift key-coloured
  // pixels off the key. A key of 0 turns this off.
  if (how.colorKey != 0) ApplyColorKey(pixels, how.colorKey);
  if (w != UINT(image.width) || h != UINT(image.height))
    pixels = Resample(pixels, image.width, image.height, int(w), int(h), FilterFor(how.filter));

  const UINT full = FullMipCount(w, h);
  // A request for more levels than the size allows is cut to the full chain.
  const UINT count = prepared.mipLevels == 0 || prepared.mipLevels > full ? full : prepared.mipLevels;
  prepared.levels.resize(count);
  int lw = int(w), lh = int(h);
  for (UINT level = 0; level < count; ++level) {
    // Each level is made from the one before it, so the levels must be built in order; `lw` and
    // `lh` go in as the old size and come back as the new one.
    if (level > 0) pixels = HalveImage(pixels, lw, lh, &lw, &lh);
    PreparedTexture::Level& out = prepared.levels[level];
    out.width = UINT(lw);
    out.height = UINT(lh);
    out.pitch = RowPitch(info, out.width);
    out.rows = RowCount(info, out.height);
    out.bytes.resize(std::size_t(out.pitch) * out.rows);
    PackLevel(pixels.data(), out.width, out.height, format, out.bytes.data(), out.pitch);
  }
  prepared.result = D3D_OK;
  return prepared;
}

HRESULT CopyLevel(IDirect3DTexture8* texture, UINT level, const PreparedTexture::Level& from) {
  D3DLOCKED_RECT locked;
  HRESULT hr = texture->LockRect(level, &locked, nullptr, 0);
  if (FAILED(hr)) return hr;
  BYTE* out = static_cast<BYTE*>(locked.pBits);
  // With equal pitches the level goes over in one copy. Otherwise it goes row by row, because the
  // device may pad its rows.
  if (UINT(locked.Pitch) == from.pitch) {
    std::memcpy(out, from.bytes.data(), from.bytes.size());
  } else {
    // The smaller pitch keeps each copy within both the source row and the locked row.
    const UINT row = std::min(from.pitch, UINT(locked.Pitch));
    for (UINT y = 0; y < from.rows; ++y)
      std::memcpy(out + std::size_t(y) * UINT(locked.Pitch), from.bytes.data() + std::size_t(y) * from.pitch, row);
  }
  return texture->UnlockRect(level);
}

}  // namespace

}  // namespace d3d8

// Needs no device, so the decoding and packing can be done apart from CreateTextureFromPrepared.
// Any size limit has to come in through `how`, and failures are returned in `result`.
PreparedTexture PrepareTextureFromFileInMemory(const void* data, UINT size, const TexturePreparation& how) {
  PreparedTexture prepared;
  if (!data || size == 0) {
    prepared.result = D3DERR_INVALIDCALL;
    return prepared;
  }
  try {
    d3d8::DecodedImage image;
    if (!d3d8::DecodeImage(data, size, &image)) {
      prepared.result = D3DXERR_INVALIDDATA;
      return prepared;
    }
    return d3d8::PrepareLevels(std::move(image), how);
  } catch (const std::bad_alloc&) {
    prepared = PreparedTexture{};
    prepared.result = E_OUTOFMEMORY;
    return prepared;
  }
}

HRESULT CreateTextureFromPrepared(IDirect3DDevice8* device, const PreparedTexture& prepared, DWORD usage, D3DPOOL pool,
                                  IDirect3DTexture8** texture) {
  if (!texture) return D3DERR_INVALIDCALL;
  *texture = nullptr;
  if (!device) return D3DERR_INVALIDCALL;
  // A failed preparation can be passed straight in: its own error code comes back and no texture
  // is made.
  if (FAILED(prepared.result)) return prepared.result;
  IDirect3DTexture8* created = nullptr;
  HRESULT hr = device->CreateTexture(prepared.width, prepared.height, prepared.mipLevels, usage, prepared.format, pool,
                                     &created);
  if (FAILED(hr)) return hr;
  // Copies only the levels that both the texture and the prepared chain have.
  const UINT count = std::min<UINT>(created->GetLevelCount(), UINT(prepared.levels.size()));
  for (UINT level = 0; level < count; ++level) {
    hr = d3d8::CopyLevel(created, level, prepared.levels[level]);
    if (FAILED(hr)) {
      // The half-filled texture is released here, and the caller's pointer stays null.
      created->Release();
      return hr;
    }
  }
  *texture = created;
  return D3D_OK;
}

HRESULT D3DXCreateTextureFromFileInMemoryEx(IDirect3DDevice8* device, const void* data, UINT size, UINT width,
                                            UINT height, UINT mipLevels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                            DWORD filter, DWORD, D3DCOLOR colorKey, D3DXIMAGE_INFO* srcInfo, void*,
                                            IDirect3DTexture8** texture) {
  if (!texture) return D3DERR_INVALIDCALL;
  *texture = nullptr;
  if (!device || !data || size == 0) return D3DERR_INVALIDCALL;
  try {
    d3d8::DecodedImage image;
    if (!d3d8::DecodeImage(data, size, &image)) return D3DXERR_INVALIDDATA;
    TexturePreparation how{width, height, mipLevels, format, filter, colorKey};
    D3DCAPS8 caps{};
    // If the caps cannot be read, no device limit is set in `how` and loading goes on.
    if (SUCCEEDED(device->GetDeviceCaps(&caps)) && caps.MaxTextureWidth > 0) {
      how.maxWidth = caps.MaxTextureWidth;
      how.maxHeight = caps.MaxTextureHeight;
    }
    const PreparedTexture prepared = d3d8::PrepareLevels(std::move(image), how);
    // Written before the texture is made, so the caller gets the file's size and format even when
    // the format or the device's CreateTexture then fails.
    if (srcInfo) *srcInfo = prepared.source;
    return CreateTextureFromPrepared(device, prepared, usage, pool, texture);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
}
