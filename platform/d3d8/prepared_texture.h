// The texture loader of d3dx8.h in two halves, so that the costly one can
// run on any thread: PrepareTextureFromFileInMemory decodes the file,
// sizes it, builds the mip chain and packs every level into the texture
// format, touching no device; CreateTextureFromPrepared then asks the
// device for the texture and copies the levels in. Together they give the
// very texture D3DXCreateTextureFromFileInMemoryEx gives (which is made of
// them), byte for byte.
#pragma once

#include "platform/d3d8/d3dx8.h"

#include <cstdint>
#include <vector>

// What D3DXCreateTextureFromFileInMemoryEx takes besides the device and the
// file, and the device's largest texture (0: no limit), which the picture
// is reduced to.
struct TexturePreparation {
  UINT width = 0, height = 0;  // 0 or D3DX_DEFAULT: the file's size
  UINT mipLevels = 0;          // 0 or D3DX_DEFAULT: a full chain
  D3DFORMAT format = D3DFMT_UNKNOWN;
  DWORD filter = D3DX_DEFAULT;
  D3DCOLOR colorKey = 0;
  UINT maxWidth = 0, maxHeight = 0;
};

struct PreparedTexture {
  HRESULT result = E_FAIL;                    // D3D_OK when the levels below are made
  D3DXIMAGE_INFO source{};                    // the file's own size and kind
  UINT width = 0, height = 0, mipLevels = 0;  // as the device is to be asked
  D3DFORMAT format = D3DFMT_UNKNOWN;
  // Level i, rows top to bottom, each row `pitch` bytes (DXT: a row of
  // 4x4 blocks); a full chain down to 1x1 unless fewer levels were asked.
  struct Level {
    UINT width = 0, height = 0, pitch = 0, rows = 0;
    std::vector<std::uint8_t> bytes;
  };
  std::vector<Level> levels;
};

// D3DXERR_INVALIDDATA for a file that does not decode, D3DERR_INVALIDCALL
// for a format without a layout, E_OUTOFMEMORY; safe on any thread.
PreparedTexture PrepareTextureFromFileInMemory(const void* data, UINT size, const TexturePreparation& how);

// The device's texture of those levels; its refusal is passed on.
HRESULT CreateTextureFromPrepared(IDirect3DDevice8* device, const PreparedTexture& prepared, DWORD usage, D3DPOOL pool,
                                  IDirect3DTexture8** texture);
