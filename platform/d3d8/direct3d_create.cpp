/*
 * Creates the Direct3D object, from a factory installed by SetDirect3DFactory if there is one and
 * otherwise from the OpenGL device code.
 */
#include "platform/d3d8/common/device_base.h"
#include "platform/d3d8/gl/gl_direct3d.h"
#include "platform/d3d8/test_hooks.h"

#include <utility>

namespace d3d8 {

namespace {

Direct3DFactory& Factory() {
  static Direct3DFactory factory;
  return factory;
}

}  // namespace

// Returns the factory it replaces, so a caller can put that one back afterwards.
Direct3DFactory SetDirect3DFactory(Direct3DFactory factory) { return std::exchange(Factory(), std::move(factory)); }

bool ForceDeviceLoss(IDirect3DDevice8* device, HRESULT state) {
  auto* ours = dynamic_cast<DeviceBase*>(device);
  // Devices not built on DeviceBase are refused.
  if (!ours || (state != D3DERR_DEVICELOST && state != D3DERR_DEVICENOTRESET)) return false;
  ours->ForceLoss(state == D3DERR_DEVICELOST);
  return true;
}

}  // namespace d3d8

IDirect3D8* Direct3DCreate8(UINT sdkVersion) {
  if (sdkVersion != D3D_SDK_VERSION) return nullptr;
  if (d3d8::Factory()) return d3d8::Factory()(sdkVersion);
  return d3d8::CreateGlDirect3D();
}
