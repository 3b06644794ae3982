/*
 * Puts a Direct3D 8 device into the state that lit, textured drawing starts from, in one run of
 * setter calls. Each call overwrites a device setting and reads nothing back, so the function
 * gives the same state however often it runs. The world matrix starts as identity and the
 * projection comes from the caller; the view matrix is not touched here.
 */
#include "graphics/aquarium_device_state.h"

namespace {

constexpr D3DMATRIX kIdentity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

}  // namespace

void ApplyAquariumDeviceState(IDirect3DDevice8* device, const D3DMATRIX& projection) {
  if (!device) return;
  // Once blending is on, the source is scaled by its alpha and added to what is there: 0.5 at
  // alpha 0.5 over 0.4 gives 0.65.
  device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
  device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);

  // Stage 1 samples with the first coordinate set as well.
  device->SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, 0);
  // The colour passes through both stages as a product: texture 0.8, diffuse 0.5 and second
  // texture 0.5 give 0.2.
  device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
  device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
  device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
  device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
  device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
  device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
  device->SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_TEXTURE);
  device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_MODULATE);
  device->SetTextureStageState(1, D3DTSS_COLORARG2, D3DTA_CURRENT);
  device->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);

  // The comparison includes the reference: with testing on, alpha 48 of 255 is drawn and 47 is
  // dropped.
  device->SetRenderState(D3DRS_ALPHAREF, 48);
  device->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);

  for (DWORD stage = 0; stage < 2; ++stage) {
    device->SetTextureStageState(stage, D3DTSS_MINFILTER, D3DTEXF_LINEAR);
    device->SetTextureStageState(stage, D3DTSS_MIPFILTER, D3DTEXF_LINEAR);
    device->SetTextureStageState(stage, D3DTSS_MAGFILTER, D3DTEXF_LINEAR);
    device->SetTextureStageState(stage, D3DTSS_ADDRESSU, D3DTADDRESS_WRAP);
    device->SetTextureStageState(stage, D3DTSS_ADDRESSV, D3DTADDRESS_WRAP);
  }

  device->SetRenderState(D3DRS_DITHERENABLE, TRUE);
  device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
  // Keeps lighting independent of scale: a scaling world matrix would otherwise change the length
  // of the normals and so the brightness.
  device->SetRenderState(D3DRS_NORMALIZENORMALS, TRUE);
  device->SetRenderState(D3DRS_SHADEMODE, D3DSHADE_GOURAUD);
  device->SetRenderState(D3DRS_FOGENABLE, FALSE);

  D3DMATERIAL8 material = {};
  material.Diffuse = {0.95f, 0.95f, 0.95f, 1.0f};
  material.Ambient = {0.45f, 0.45f, 0.45f, 1.0f};
  material.Specular = {0.8f, 0.8f, 0.8f, 1.0f};
  material.Emissive = {0, 0, 0, 0};
  material.Power = 25.0f;
  device->SetMaterial(&material);

  D3DLIGHT8 light = {};
  light.Type = D3DLIGHT_DIRECTIONAL;
  light.Diffuse = {0.95f, 0.95f, 0.95f, 0};
  light.Specular = {0.95f, 0.95f, 0.95f, 0};
  // Times the material's 0.45 this gives an ambient share of 0.2475, which also reaches faces
  // turned away from the light.
  light.Ambient = {0.55f, 0.55f, 0.55f, 0};
  light.Direction = {0.55f, -0.65f, 0.05f};
  device->SetLight(0, &light);
  device->LightEnable(0, TRUE);

  device->SetRenderState(D3DRS_LIGHTING, TRUE);
  // While this is off, the specular colours and the power of 25 above have no visible effect.
  device->SetRenderState(D3DRS_SPECULARENABLE, FALSE);

  device->SetTransform(D3DTS_WORLD, &kIdentity);
  device->SetTransform(D3DTS_PROJECTION, &projection);
}
