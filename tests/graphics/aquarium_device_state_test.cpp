/*
 * Checks the fixed render state the aquarium scene starts from, using a device that records each
 * call as text. One call to ApplyAquariumDeviceState is compared with the full expected sequence,
 * then the light structure and two render states are read directly because the text does not cover
 * them.
 */
#include "graphics/aquarium_device_state.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/recording_device.h"

namespace {

TEST(AquariumDeviceState, SetsTheFixedStateInItsOrder) {
  d3d8::ScopedRecordingDirect3D scoped;
  IDirect3DDevice8* device = MakeRecordingDevice(scoped, 800, 600);
  d3d8::CallLog& log = d3d8::AsRecording(device)->Log();
  // Unlike the identity and with different scales, so the last recorded call shows that the
  // caller's matrix arrives unchanged.
  const D3DMATRIX projection = {2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 1, 1, 0, 0, -1, 1};
  // Forgets whatever creating the device recorded, leaving only the calls under test.
  log.Clear();
  ApplyAquariumDeviceState(device, projection);

  // The match is exact, so an added, missing or reordered call fails. The light direction is
  // passed as it is, about 0.85 long, without being scaled to unit length. Specular colours and
  // power are set although specular lighting is off, so they have no effect until it is enabled.
  EXPECT_THAT(
      log.Texts(),
      testing::ElementsAre(
          "SetRenderState(D3DRS_SRCBLEND, 5)", "SetRenderState(D3DRS_DESTBLEND, 2)",
          "SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, 0)", "SetTextureStageState(0, D3DTSS_COLORARG1, 2)",
          "SetTextureStageState(0, D3DTSS_COLOROP, 4)", "SetTextureStageState(0, D3DTSS_COLORARG2, 0)",
          "SetTextureStageState(0, D3DTSS_ALPHAOP, 4)", "SetTextureStageState(0, D3DTSS_ALPHAARG1, 2)",
          "SetTextureStageState(0, D3DTSS_ALPHAARG2, 0)", "SetTextureStageState(1, D3DTSS_COLORARG1, 2)",
          "SetTextureStageState(1, D3DTSS_COLOROP, 4)", "SetTextureStageState(1, D3DTSS_COLORARG2, 1)",
          "SetTextureStageState(1, D3DTSS_ALPHAOP, 1)", "SetRenderState(D3DRS_ALPHAREF, 48)",
          "SetRenderState(D3DRS_ALPHAFUNC, 7)", "SetTextureStageState(0, D3DTSS_MINFILTER, 2)",
          "SetTextureStageState(0, D3DTSS_MIPFILTER, 2)", "SetTextureStageState(0, D3DTSS_MAGFILTER, 2)",
          "SetTextureStageState(0, D3DTSS_ADDRESSU, 1)", "SetTextureStageState(0, D3DTSS_ADDRESSV, 1)",
          "SetTextureStageState(1, D3DTSS_MINFILTER, 2)", "SetTextureStageState(1, D3DTSS_MIPFILTER, 2)",
          "SetTextureStageState(1, D3DTSS_MAGFILTER, 2)", "SetTextureStageState(1, D3DTSS_ADDRESSU, 1)",
          "SetTextureStageState(1, D3DTSS_ADDRESSV, 1)", "SetRenderState(D3DRS_DITHERENABLE, 1)",
          "SetRenderState(D3DRS_ZENABLE, 1)", "SetRenderState(D3DRS_NORMALIZENORMALS, 1)",
          "SetRenderState(D3DRS_SHADEMODE, 2)", "SetRenderState(D3DRS_FOGENABLE, 0)",
          "SetMaterial(diffuse 0.95 0.95 0.95 1, ambient 0.45 0.45 0.45 1, specular 0.8 0.8 0.8 1, "
          "emissive 0 0 0 0, power 25)",
          "SetLight(0, type 3, diffuse 0.95 0.95 0.95 0, specular 0.95 0.95 0.95 0, ambient 0.55 0.55 0.55 0, "
          "direction 0.55 -0.65 0.05)",
          "LightEnable(0, 1)", "SetRenderState(D3DRS_LIGHTING, 1)", "SetRenderState(D3DRS_SPECULARENABLE, 0)",
          "SetTransform(D3DTS_WORLD, identity)", "SetTransform(D3DTS_PROJECTION, [2 0 0 0 0 3 0 0 0 0 1 1 0 0 -1 1])"));

  // Stops here if no light was recorded, since the next line reads the first one.
  ASSERT_EQ(log.lights.size(), 1u);
  const D3DLIGHT8& light = log.lights[0];
  // These are the members the recorded text leaves out. Each must be zero, which a light structure
  // filled only in part would not guarantee.
  for (float member : {light.Position.x, light.Position.y, light.Position.z, light.Range, light.Falloff,
                       light.Attenuation0, light.Attenuation1, light.Attenuation2, light.Theta, light.Phi}) {
    EXPECT_EQ(member, 0.0f);
  }
  // Blending and the alpha test wait for the scene.
  DWORD value = 1;
  device->GetRenderState(D3DRS_ALPHABLENDENABLE, &value);
  EXPECT_EQ(value, FALSE);
  device->GetRenderState(D3DRS_ALPHATESTENABLE, &value);
  EXPECT_EQ(value, FALSE);
  device->Release();
}

}  // namespace
