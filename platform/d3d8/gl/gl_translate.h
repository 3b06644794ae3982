// Direct3D 8 values in GL terms: comparison functions, blend factors,
// addressing, filters, texture formats and the texture-stage operations.
#pragma once

#include "platform/d3d8/d3d8.h"
#include "platform/d3d8/gl/gl_headers.h"

namespace d3d8 {

GLenum GlCompare(DWORD d3dCmp);
GLenum GlBlend(DWORD d3dBlend, bool source);
GLenum GlAddress(DWORD d3dAddress);
GLenum GlMinFilter(DWORD minFilter, DWORD mipFilter);
GLenum GlMagFilter(DWORD magFilter);

struct GlTextureFormat {
  GLenum internal = 0, format = 0, type = 0;
  bool compressed = false;
};
bool GlFormatOf(D3DFORMAT format, GlTextureFormat* out);

// One half (colour or alpha) of a texture stage as GL_COMBINE sets it.
struct GlCombine {
  GLint mode;  // GL_REPLACE, GL_MODULATE, GL_ADD, ...
  GLint source0, operand0;
  GLint source1, operand1;
  GLint scale;  // 1, 2 or 4
};
// `op` with `arg1` and `arg2` (D3DTA_ values with their modifiers);
// `alpha` chooses the alpha operands. DISABLE passes the previous value on.
// Arguments known to read opaque white (1 in every channel): a product with
// one of them becomes the other argument alone, so that the combiner never
// reads it (no texture fetch, no interpolated colour).
struct WhiteArguments {
  bool texture = false;  // the stage has no texture
  bool diffuse = false;  // unlit, and every vertex's colour is 0xFFFFFFFF
  bool current = false;  // CURRENT is such a diffuse (the first stage)
};
GlCombine GlCombineOf(DWORD op, DWORD arg1, DWORD arg2, bool alpha, WhiteArguments white = {});

}  // namespace d3d8
