// Hooks that let tests (and the shell's own checks) steer the Direct3D
// stand-in without a real display.
//
// Factory: Direct3DCreate8 normally makes the OpenGL object. A test can put
// another maker in its place, usually the recording object
// (recording/recording_device.h; ScopedRecordingDirect3D does it for a
// scope), or one that returns null to play a machine without Direct3D.
//
// Loss: ForceDeviceLoss(device, D3DERR_DEVICELOST) makes a device lost and
// keeps it so, as if its window were minimised; TestCooperativeLevel and
// Present answer D3DERR_DEVICELOST. ForceDeviceLoss(device,
// D3DERR_DEVICENOTRESET) lets go: the device then answers
// D3DERR_DEVICENOTRESET until Reset succeeds. Works on both devices.
#pragma once

#include "platform/d3d8/d3d8.h"

#include <functional>

namespace d3d8 {

using Direct3DFactory = std::function<IDirect3D8*(UINT sdkVersion)>;

// Installs the maker Direct3DCreate8 calls and returns the one it replaces;
// an empty function brings back the OpenGL object.
Direct3DFactory SetDirect3DFactory(Direct3DFactory factory);

// See above; false when `device` is not one of ours or `state` is neither code.
bool ForceDeviceLoss(IDirect3DDevice8* device, HRESULT state);

}  // namespace d3d8
