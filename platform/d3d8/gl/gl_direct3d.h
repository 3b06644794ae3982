// The Direct3D object of the OpenGL stand-in.
#pragma once

#include "platform/d3d8/d3d8.h"

namespace d3d8 {

// Null when no GL context can be had (no display, no EGL, GL below 2.1).
IDirect3D8* CreateGlDirect3D();

}  // namespace d3d8
