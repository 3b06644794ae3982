#include "platform/d3d8/gl/gl_direct3d.h"

namespace d3d8 {

IDirect3D8* CreateGlDirect3D() { return nullptr; }

}  // namespace d3d8
