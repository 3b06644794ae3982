// A recording Direct3D object installed for one test, and a device of the
// wanted back-buffer size made from it.
#pragma once

#include "platform/d3d8/recording/recording_device.h"

#include <algorithm>
#include <string>
#include <vector>

inline IDirect3DDevice8* MakeRecordingDevice(d3d8::ScopedRecordingDirect3D& scoped, UINT width, UINT height) {
  D3DPRESENT_PARAMETERS params = {};
  params.BackBufferWidth = width;
  params.BackBufferHeight = height;
  params.BackBufferFormat = D3DFMT_X8R8G8B8;
  params.BackBufferCount = 1;
  params.SwapEffect = D3DSWAPEFFECT_DISCARD;
  params.EnableAutoDepthStencil = TRUE;
  params.AutoDepthStencilFormat = D3DFMT_D16;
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
