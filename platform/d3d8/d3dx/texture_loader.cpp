// D3DXCreateTextureFromFileInMemoryEx: decode, size, format, mip chain.
#include "platform/d3d8/common/format_info.h"
#include "platform/d3d8/d3dx/image_codec.h"
#include "platform/d3d8/d3dx8.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

namespace d3d8 {

namespace {

// Zero and D3DX_DEFAULT both mean that the caller leaves the value open; CreateTexture uses this
// for width, height and mip count alike.
bool IsDefault(UINT value) { return value == 0 || value == D3DX_DEFAULT; }

// Adding 3 and clearing the two low bits gives the next multiple of 4: 5 becomes 8, while 8 stays
// 8.
UINT RoundUp4(UINT v) { return (v + 3) & ~3u; }

ResampleFilter FilterFor(DWORD filter) {
  if (filter == D3DX_DEFAULT) return ResampleFilter::kTriangle;
  // The mask drops flags above the low 16 bits, such as D3DX_FILTER_DITHER, so 0x80005 is still
  // read as the box filter. D3DX_FILTER_LINEAR has no case of its own and gets the triangle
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
  // The key is packed as ARGB but the pixels are stored as R, G, B, A bytes, so 0xFF112233 is
  // compared as 11 22 33 FF.
  std::uint8_t k[4] = {std::uint8_t(key >> 16), std::uint8_t(key >> 8), std::uint8_t(key), std::uint8_t(key >> 24)};
  for (std::size_t i = 0; i < rgba.size(); i += 4)
    if (std::memcmp(&rgba[i], k, 4) == 0) std::memset(&rgba[i], 0, 4);
}

// Scales 0..255 to the range of `bits` bits, rounding to the nearest step rather than cutting off
// low bits. With 5 bits, 128 gives (128 * 31 + 127) / 255 = 16, and 255 gives exactly 31, so full
// brightness stays full.
unsigned Bits(std::uint8_t value, int bits) { return (unsigned(value) * ((1u << bits) - 1) + 127) / 255; }

// One row of RGBA pixels into a plain format.
void PackRow(const std::uint8_t* rgba, UINT width, D3DFORMAT format, BYTE* out) {
  for (UINT x = 0; x < width; ++x, rgba += 4) {
    std::uint8_t r = rgba[0], g = rgba[1], b = rgba[2], a = rgba[3];
    std::uint16_t packed = 0;
    // The 32 and 24 bit cases write their bytes, blue first, and `continue` past the two-byte
    // store below the switch; the 16 bit cases only set `packed`. In R5G6B5, the colour (255, 128,
    // 0) becomes 31 << 11 | 32 << 5 = 0xFC00.
    switch (format) {
      case D3DFMT_A8R8G8B8:
      case D3DFMT_X8R8G8B8:
        out[4 * x] = b;
        out[4 * x + 1] = g;
        out[4 * x + 2] = r;
        out[4 * x + 3] = format == D3DFMT_A8R8G8B8 ? a : 0xFF;
        continue;
      case D3DFMT_R8G8B8:
        out[3 * x] = b;
        out[3 * x + 1] = g;
        out[3 * x + 2] = r;
        continue;
      case D3DFMT_R5G6B5: packed = std::uint16_t(Bits(r, 5) << 11 | Bits(g, 6) << 5 | Bits(b, 5)); break;
      case D3DFMT_X1R5G5B5: packed = std::uint16_t(0x8000 | Bits(r, 5) << 10 | Bits(g, 5) << 5 | Bits(b, 5)); break;
      case D3DFMT_A1R5G5B5:
        // One bit of alpha is left, so 128 and above counts as opaque and anything lower as
        // transparent.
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
  std::uint8_t block[64];
  // A DXT1 block takes 8 bytes and the other DXT formats take 16; this is the step between
  // neighbouring blocks in `out`.
  UINT blockBytes = format == D3DFMT_DXT1 ? 8 : 16;
  for (UINT by = firstRow * 4; by < endRow * 4; by += 4) {
    for (UINT bx = 0; bx < width; bx += 4) {
      for (UINT y = 0; y < 4; ++y)
        for (UINT x = 0; x < 4; ++x) {
          // Levels below 4 pixels repeat their edge to fill the block.
          UINT sx = bx + x < width ? bx + x : width - 1;
          UINT sy = by + y < height ? by + y : height - 1;
          std::memcpy(&block[(y * 4 + x) * 4], &rgba[(std::size_t(sy) * width + sx) * 4], 4);
        }
      // For a block format the pitch spans one row of blocks, not one row of pixels, hence by / 4.
      // Each block row has its own stretch of `out`, which lets several threads run this function
      // on separate ranges without locking.
      BYTE* target = out + std::size_t(by / 4) * pitch + std::size_t(bx / 4) * blockBytes;
      if (format == D3DFMT_DXT1) {
        CompressBlockDxt1(block, target);
      } else if (format == D3DFMT_DXT2 || format == D3DFMT_DXT3) {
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
  // The smallest limit wins: processors (hardware_concurrency may return 0, so at least 1), 8, one
  // task per 1024 blocks, and the block rows there are. A 1024x1024 level has 65536 blocks in 256
  // rows, so 8 processors give 8 tasks; a 128x128 level has 1024 blocks and stays on this thread.
  UINT tasks = std::min({std::max(std::thread::hardware_concurrency(), 1u), 8u, blocks / kBlocksPerTask, rows});
  if (tasks <= 1) {
    CompressBlockRows(rgba, width, height, format, out, pitch, 0, rows);
    return;
  }
  std::vector<std::thread> helpers;
  // Rounded up so that the bands cover every row: 10 rows for 4 tasks give bands of 3, with
  // helpers starting at 3, 6 and 9, the last one cut to a single row by the min below.
  const UINT band = (rows + tasks - 1) / tasks;
  UINT next = band;  // the first row not handed out
  try {
    for (; next < rows; next += band)
      helpers.emplace_back(CompressBlockRows, rgba, width, height, format, out, pitch, next,
                           std::min(rows, next + band));
  } catch (const std::system_error&) {
    // No more threads to be had: what is not handed out is packed here.
  }
  // This thread packs the first band itself while the helpers work. If starting a thread failed,
  // `next` was not advanced and still names the first row without an owner, so the following line
  // packs from there to the end; after a full hand-out `next` is at least `rows` and nothing is
  // left.
  CompressBlockRows(rgba, width, height, format, out, pitch, 0, band);
  if (next < rows) CompressBlockRows(rgba, width, height, format, out, pitch, next, rows);
  // The helpers hold bare pointers into the caller's pixels and the locked texture, so all must
  // finish before this returns and FillLevel unlocks the level.
  for (std::thread& helper : helpers) helper.join();
}

// Locks the whole level, writes it and unlocks it. Rows are placed by the pitch the lock reports,
// which may be larger than the bytes of a row.
HRESULT FillLevel(IDirect3DTexture8* texture, UINT level, const std::uint8_t* rgba, UINT width, UINT height,
                  D3DFORMAT format) {
  D3DLOCKED_RECT locked;
  HRESULT hr = texture->LockRect(level, &locked, nullptr, 0);
  if (FAILED(hr)) return hr;
  BYTE* out = static_cast<BYTE*>(locked.pBits);
  if (IsDxtFormat(format)) {
    CompressLevel(rgba, width, height, format, out, UINT(locked.Pitch));
  } else {
    for (UINT y = 0; y < height; ++y)
      PackRow(rgba + std::size_t(y) * width * 4, width, format, out + std::size_t(y) * UINT(locked.Pitch));
  }
  return texture->UnlockRect(level);
}

// Decodes first, settles format and size next, and creates the texture before the costly pixel
// work, so a refusal by the device costs no resampling. `*texture` is set only after every level
// has been filled.
HRESULT CreateTexture(IDirect3DDevice8* device, const void* data, UINT size, UINT width, UINT height, UINT mipLevels,
                      DWORD usage, D3DFORMAT format, D3DPOOL pool, DWORD filter, D3DCOLOR colorKey,
                      D3DXIMAGE_INFO* srcInfo, IDirect3DTexture8** texture) {
  DecodedImage image;
  if (!DecodeImage(data, size, &image)) return D3DXERR_INVALIDDATA;
  // Describes the file, not the texture: a 300x200 picture stretched to 512x512 is still reported
  // as 300x200. It is filled in even if a later step fails.
  if (srcInfo) {
    *srcInfo = D3DXIMAGE_INFO{UINT(image.width), UINT(image.height), 1, 1,
                              image.hasAlpha ? D3DFMT_A8R8G8B8 : D3DFMT_R8G8B8};
  }
  if (format == D3DFMT_UNKNOWN) format = image.hasAlpha ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8;
  FormatInfo info;
  if (!DescribeFormat(format, &info)) return D3DERR_INVALIDCALL;

  UINT w = IsDefault(width) ? UINT(image.width) : width;
  UINT h = IsDefault(height) ? UINT(image.height) : height;
  D3DCAPS8 caps{};
  if (SUCCEEDED(device->GetDeviceCaps(&caps)) && caps.MaxTextureWidth > 0) {
    // A picture bigger than the device takes is made smaller, not refused.
    if (w > caps.MaxTextureWidth) w = caps.MaxTextureWidth;
    // Each side is limited by itself, so the proportions can change: with a maximum of 4096,
    // 8192x2048 becomes 4096x2048.
    if (h > caps.MaxTextureHeight) h = caps.MaxTextureHeight;
  }
  // The rounded size is the real texture size, so a 5x5 picture is resampled to 8x8 below rather
  // than padded.
  if (info.compressed()) {
    w = RoundUp4(w);
    h = RoundUp4(h);
  }
  // Direct3D takes 0 levels as a request for the full chain; the number made is read back with
  // GetLevelCount.
  UINT levels = IsDefault(mipLevels) ? 0 : mipLevels;

  IDirect3DTexture8* created = nullptr;
  HRESULT hr = device->CreateTexture(w, h, levels, usage, format, pool, &created);
  if (FAILED(hr)) return hr;

  std::vector<std::uint8_t> pixels = std::move(image.rgba);
  // Keying comes before resampling because it needs exact matches, and filtering would blend
  // key-coloured pixels with their neighbours. A key of 0 turns it off.
  if (colorKey != 0) ApplyColorKey(pixels, colorKey);
  if (w != UINT(image.width) || h != UINT(image.height))
    pixels = Resample(pixels, image.width, image.height, int(w), int(h), FilterFor(filter));

  int lw = int(w), lh = int(h);
  // Each level is halved from the one before, with `pixels`, `lw` and `lh` carrying the current
  // picture and its size from one pass to the next.
  for (UINT level = 0, count = created->GetLevelCount(); level < count; ++level) {
    if (level > 0) pixels = HalveImage(pixels, lw, lh, &lw, &lh);
    hr = FillLevel(created, level, pixels.data(), UINT(lw), UINT(lh), format);
    if (FAILED(hr)) {
      created->Release();
      return hr;
    }
  }
  *texture = created;
  return D3D_OK;
}

}  // namespace

}  // namespace d3d8

HRESULT D3DXCreateTextureFromFileInMemoryEx(IDirect3DDevice8* device, const void* data, UINT size, UINT width,
                                            UINT height, UINT mipLevels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                            DWORD filter, DWORD, D3DCOLOR colorKey, D3DXIMAGE_INFO* srcInfo, void*,
                                            IDirect3DTexture8** texture) {
  if (!texture) return D3DERR_INVALIDCALL;
  *texture = nullptr;
  if (!device || !data || size == 0) return D3DERR_INVALIDCALL;
  // Decoding and resampling allocate by picture size; running out of memory there becomes a result
  // code instead of an exception reaching the caller.
  try {
    return d3d8::CreateTexture(device, data, size, width, height, mipLevels, usage, format, pool, filter, colorKey,
                               srcInfo, texture);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
}
