// Helpers for tests on the recording Direct3D device: a device of the
// wanted back-buffer size, its calls as text, and tiny picture files.
#pragma once

#include "platform/d3d8/recording/recording_device.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

// The parameters of an ordinary 32-bit device with a 16-bit depth buffer.
inline D3DPRESENT_PARAMETERS RecordingDeviceParams(UINT width, UINT height) {
  D3DPRESENT_PARAMETERS params = {};
  params.BackBufferWidth = width;
  params.BackBufferHeight = height;
  params.BackBufferFormat = D3DFMT_X8R8G8B8;
  params.BackBufferCount = 1;
  params.SwapEffect = D3DSWAPEFFECT_DISCARD;
  params.EnableAutoDepthStencil = TRUE;
  params.AutoDepthStencilFormat = D3DFMT_D16;
  return params;
}

inline IDirect3DDevice8* MakeRecordingDevice(d3d8::ScopedRecordingDirect3D& scoped, UINT width, UINT height) {
  D3DPRESENT_PARAMETERS params = RecordingDeviceParams(width, height);
  IDirect3DDevice8* device = nullptr;
  scoped.object->CreateDevice(0, D3DDEVTYPE_HAL, 0, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &params, &device);
  return device;
}

// The recorded calls as text, from the first one that starts with `from`
// (all of them when `from` is empty).
inline std::vector<std::string> CallsFrom(const d3d8::CallLog& log, const std::string& from = "") {
  std::vector<std::string> texts = log.Texts();
  auto first = std::find_if(texts.begin(), texts.end(),
                            [&](const std::string& t) { return t.compare(0, from.size(), from) == 0; });
  return std::vector<std::string>(first, texts.end());
}

// An uncompressed TGA file of `width` x `height` pixels, `colour(x, y)`
// (ARGB) each, rows from the top; 32 bits per pixel keep the alpha, 24
// drop it.
inline std::vector<BYTE> TgaFile(int width, int height, const std::function<D3DCOLOR(int, int)>& colour,
                                 int bits = 24) {
  std::vector<BYTE> file = {0,
                            0,
                            2,
                            0,
                            0,
                            0,
                            0,
                            0,
                            0,
                            0,
                            0,
                            0,
                            BYTE(width),
                            BYTE(width >> 8),
                            BYTE(height),
                            BYTE(height >> 8),
                            BYTE(bits),
                            BYTE(bits == 32 ? 0x28 : 0x20)};  // rows top-down, 8 alpha bits
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const D3DCOLOR argb = colour(x, y);
      file.push_back(BYTE(argb));
      file.push_back(BYTE(argb >> 8));
      file.push_back(BYTE(argb >> 16));
      if (bits == 32) file.push_back(BYTE(argb >> 24));
    }
  }
  return file;
}

inline std::vector<BYTE> SolidTga(int width, int height, D3DCOLOR argb, int bits = 24) {
  return TgaFile(
      width, height, [argb](int, int) { return argb; }, bits);
}
