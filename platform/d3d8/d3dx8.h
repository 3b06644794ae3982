// The D3DX 8 texture loader the saver uses. The D3DX math operations live
// with the saver's own math (scene/).
#pragma once

#include "platform/d3d8/d3d8.h"

struct D3DXIMAGE_INFO {
  UINT Width, Height, Depth, MipLevels;
  D3DFORMAT Format;
};

// Filter flags.
constexpr DWORD D3DX_FILTER_NONE = 1;
constexpr DWORD D3DX_FILTER_POINT = 2;
constexpr DWORD D3DX_FILTER_LINEAR = 3;
constexpr DWORD D3DX_FILTER_TRIANGLE = 4;
constexpr DWORD D3DX_FILTER_BOX = 5;
constexpr DWORD D3DX_FILTER_DITHER = 0x80000;

// Decodes a JPEG, TGA, BMP (or PNG) file held in memory into a new texture
// of the device. Width, height and mip levels 0 or D3DX_DEFAULT take the
// file's size and a full mip chain; a requested size resamples the picture
// (triangle filter, or `filter`'s point or box); a size beyond the device's
// maximum is reduced to it, and DXT sizes are rounded up to whole 4x4
// blocks. D3DFMT_UNKNOWN gives A8R8G8B8 for a file with alpha and
// X8R8G8B8 otherwise; DXT blocks are made here (the loader's own encoder,
// a large level shared out over threads), never by the driver. Mip levels
// are 2x2 averages whatever `mipFilter` says; no palette is written. A
// damaged or cut-off file gives D3DXERR_INVALIDDATA, bad arguments
// D3DERR_INVALIDCALL; the device's own refusal is passed on.
HRESULT D3DXCreateTextureFromFileInMemoryEx(IDirect3DDevice8* device, const void* data, UINT size, UINT width,
                                            UINT height, UINT mipLevels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                            DWORD filter, DWORD mipFilter, D3DCOLOR colorKey, D3DXIMAGE_INFO* srcInfo,
                                            void* palette, IDirect3DTexture8** texture);
