// Everything a Direct3D 8 device remembers between calls, with the values
// a fresh (or freshly reset) device starts from. Both devices keep their
// state in this record; the GL device translates it at draw time.
#pragma once

#include "platform/d3d8/d3d8.h"

namespace d3d8 {

constexpr DWORD kRenderStateCount = 256;  // every D3DRS_ number is below this
constexpr DWORD kStageCount = 8;
constexpr DWORD kStageStateCount = 32;  // every D3DTSS_ number is below this
constexpr DWORD kLightCount = 8;

struct LightSlot {
  D3DLIGHT8 light;
  bool defined = false;  // SetLight was called for this index
  bool enabled = false;
};

struct DeviceState {
  DWORD render[kRenderStateCount];
  DWORD stage[kStageCount][kStageStateCount];
  IDirect3DBaseTexture8* texture[kStageCount];  // the device holds a reference
  D3DMATRIX world, view, projection;
  D3DMATERIAL8 material;
  LightSlot lights[kLightCount];
  DWORD vertexShader;
  IDirect3DVertexBuffer8* stream;  // stream 0; the device holds a reference
  UINT streamStride;
  IDirect3DIndexBuffer8* indices;  // the device holds a reference
  UINT baseVertexIndex;
};

// Fills `state` with the defaults of a new device. The depth test starts on
// only when the device was made with an automatic depth buffer. Bindings
// are cleared without releasing anything.
void SetDefaultState(DeviceState* state, bool autoDepthStencil);

D3DMATRIX IdentityMatrix();

// The ramp a display starts with: every 8-bit level maps to itself.
D3DGAMMARAMP IdentityGammaRamp();

}  // namespace d3d8
