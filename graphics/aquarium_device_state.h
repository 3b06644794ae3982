// The aquarium's fixed device state, applied after the device is created
// and again after every Reset (which brings back Direct3D's defaults):
// blend factors for the additive layers, two modulating texture stages
// with linear mip-mapped filtering, the alpha-test reference, one
// directional light with its material, and the camera's projection.
// Alpha blending and alpha testing stay off until the scene turns them on.
#pragma once

#include "platform/d3d8/d3d8.h"

// `projection` is the camera's fixed projection.
void ApplyAquariumDeviceState(IDirect3DDevice8* device, const D3DMATRIX& projection);
