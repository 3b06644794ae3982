/*
 * Builds the start values of the device record. SetDefaultState overwrites every member of it: two
 * helpers fill the render-state array and each stage's array, and the rest is set directly. Both
 * helpers zero their array before naming single entries, so a state number with no line of its own
 * reads as 0. The record's earlier contents are never read, so it may be uninitialised.
 */
#include "platform/d3d8/common/device_state.h"

#include <cstring>

namespace d3d8 {

D3DMATRIX IdentityMatrix() {
  D3DMATRIX m{};
  m._11 = m._22 = m._33 = m._44 = 1.0f;
  return m;
}

D3DGAMMARAMP IdentityGammaRamp() {
  D3DGAMMARAMP ramp;
  // Multiplying by 257 repeats the byte in both halves of the 16-bit entry, so the ends are exact:
  // 0 gives 0, 128 gives 32896 (0x8080) and 255 gives 65535.
  for (int i = 0; i < 256; ++i) ramp.red[i] = ramp.green[i] = ramp.blue[i] = static_cast<WORD>(i * 257);
  return ramp;
}

namespace {

void SetRenderDefaults(DWORD* rs, bool autoDepthStencil) {
  std::memset(rs, 0, sizeof(DWORD) * kRenderStateCount);
  rs[D3DRS_ZENABLE] = autoDepthStencil ? D3DZB_TRUE : D3DZB_FALSE;
  rs[D3DRS_FILLMODE] = D3DFILL_SOLID;
  rs[D3DRS_SHADEMODE] = D3DSHADE_GOURAUD;
  rs[D3DRS_ZWRITEENABLE] = TRUE;
  rs[D3DRS_ALPHATESTENABLE] = FALSE;
  rs[D3DRS_LASTPIXEL] = TRUE;
  rs[D3DRS_SRCBLEND] = D3DBLEND_ONE;
  rs[D3DRS_DESTBLEND] = D3DBLEND_ZERO;
  rs[D3DRS_CULLMODE] = D3DCULL_CCW;
  rs[D3DRS_ZFUNC] = D3DCMP_LESSEQUAL;
  rs[D3DRS_ALPHAREF] = 0;
  rs[D3DRS_ALPHAFUNC] = D3DCMP_ALWAYS;
  rs[D3DRS_DITHERENABLE] = FALSE;
  rs[D3DRS_ALPHABLENDENABLE] = FALSE;
  rs[D3DRS_FOGENABLE] = FALSE;
  rs[D3DRS_SPECULARENABLE] = FALSE;
  rs[D3DRS_TEXTUREFACTOR] = 0xFFFFFFFFu;
  rs[D3DRS_WRAP0] = 0;
  rs[D3DRS_CLIPPING] = TRUE;
  rs[D3DRS_LIGHTING] = TRUE;
  rs[D3DRS_AMBIENT] = 0;
  rs[D3DRS_COLORVERTEX] = TRUE;
  rs[D3DRS_LOCALVIEWER] = TRUE;
  rs[D3DRS_NORMALIZENORMALS] = FALSE;
  rs[D3DRS_DIFFUSEMATERIALSOURCE] = D3DMCS_COLOR1;
  rs[D3DRS_SPECULARMATERIALSOURCE] = D3DMCS_COLOR2;
  rs[D3DRS_AMBIENTMATERIALSOURCE] = D3DMCS_MATERIAL;
  rs[D3DRS_EMISSIVEMATERIALSOURCE] = D3DMCS_MATERIAL;
}

void SetStageDefaults(DWORD stage, DWORD* ts) {
  std::memset(ts, 0, sizeof(DWORD) * kStageStateCount);
  // Only stage 0 starts active. A disabled colour operation ends the texture cascade, so stages 1
  // to 7 stay out of the picture until a caller enables them in turn.
  ts[D3DTSS_COLOROP] = stage == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
  ts[D3DTSS_COLORARG1] = D3DTA_TEXTURE;
  ts[D3DTSS_COLORARG2] = D3DTA_CURRENT;
  ts[D3DTSS_ALPHAOP] = stage == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
  ts[D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
  ts[D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
  // Each stage starts with the coordinate set of its own number, so stage 2 reads set 2.
  ts[D3DTSS_TEXCOORDINDEX] = stage;
  ts[D3DTSS_ADDRESSU] = D3DTADDRESS_WRAP;
  ts[D3DTSS_ADDRESSV] = D3DTADDRESS_WRAP;
  ts[D3DTSS_ADDRESSW] = D3DTADDRESS_WRAP;
  ts[D3DTSS_MAGFILTER] = D3DTEXF_POINT;
  ts[D3DTSS_MINFILTER] = D3DTEXF_POINT;
  ts[D3DTSS_MIPFILTER] = D3DTEXF_NONE;
  ts[D3DTSS_MAXANISOTROPY] = 1;
}

}  // namespace

void SetDefaultState(DeviceState* state, bool autoDepthStencil) {
  SetRenderDefaults(state->render, autoDepthStencil);
  for (DWORD s = 0; s < kStageCount; ++s) {
    SetStageDefaults(s, state->stage[s]);
    // The old pointer is simply lost here, so a device that still holds a reference through it
    // must release that first.
    state->texture[s] = nullptr;
  }
  state->world = state->view = state->projection = IdentityMatrix();
  state->material = D3DMATERIAL8{};
  for (LightSlot& slot : state->lights) slot = LightSlot{};
  state->vertexShader = 0;
  state->stream = nullptr;
  state->streamStride = 0;
  state->indices = nullptr;
  state->baseVertexIndex = 0;
}

}  // namespace d3d8
