/*
 * Maps Direct3D 8 constants to their GL counterparts with plain switches that keep no state and
 * make no GL calls. Values without a case fall back to a usable default, except for texture
 * formats, where GlFormatOf() reports failure. GlCombineOf() does the most work: it picks a
 * combiner mode and scale, simplifies products with white, and has Argument() translate the two
 * operands.
 */
#include "platform/d3d8/gl/gl_translate.h"

namespace d3d8 {

// D3DCMP_ALWAYS and unknown values share the default, so an odd value lets pixels pass rather than
// hiding them.
GLenum GlCompare(DWORD d3dCmp) {
  switch (d3dCmp) {
    case D3DCMP_NEVER: return GL_NEVER;
    case D3DCMP_LESS: return GL_LESS;
    case D3DCMP_EQUAL: return GL_EQUAL;
    case D3DCMP_LESSEQUAL: return GL_LEQUAL;
    case D3DCMP_GREATER: return GL_GREATER;
    case D3DCMP_NOTEQUAL: return GL_NOTEQUAL;
    case D3DCMP_GREATEREQUAL: return GL_GEQUAL;
    default: return GL_ALWAYS;
  }
}

// `source` tells which of the two factors is wanted. It matters for 12 and 13, where one value
// yields a complementary pair, and for the default, where ONE and ZERO together amount to no
// blending.
GLenum GlBlend(DWORD d3dBlend, bool source) {
  switch (d3dBlend) {
    case D3DBLEND_ZERO: return GL_ZERO;
    case D3DBLEND_ONE: return GL_ONE;
    case D3DBLEND_SRCCOLOR: return GL_SRC_COLOR;
    case D3DBLEND_INVSRCCOLOR: return GL_ONE_MINUS_SRC_COLOR;
    case D3DBLEND_SRCALPHA: return GL_SRC_ALPHA;
    case D3DBLEND_INVSRCALPHA: return GL_ONE_MINUS_SRC_ALPHA;
    case D3DBLEND_DESTALPHA: return GL_DST_ALPHA;
    case D3DBLEND_INVDESTALPHA: return GL_ONE_MINUS_DST_ALPHA;
    case 9: return GL_DST_COLOR;             // DESTCOLOR
    case 10: return GL_ONE_MINUS_DST_COLOR;  // INVDESTCOLOR
    case 11:
      return GL_SRC_ALPHA_SATURATE;  // SRCALPHASAT
    // BOTHSRCALPHA and BOTHINVSRCALPHA set both factors from the source one.
    case 12: return source ? GL_SRC_ALPHA : GL_ONE_MINUS_SRC_ALPHA;
    case 13: return source ? GL_ONE_MINUS_SRC_ALPHA : GL_SRC_ALPHA;
    default: return source ? GL_ONE : GL_ZERO;
  }
}

GLenum GlAddress(DWORD d3dAddress) {
  switch (d3dAddress) {
    case D3DTADDRESS_MIRROR: return GL_MIRRORED_REPEAT;
    case D3DTADDRESS_CLAMP: return GL_CLAMP_TO_EDGE;
    case D3DTADDRESS_BORDER: return GL_CLAMP_TO_BORDER;
    case D3DTADDRESS_MIRRORONCE: return GL_MIRROR_CLAMP_TO_EDGE;
    default: return GL_REPEAT;
  }
}

// GL packs both filters into one value, the first word for sampling within a level and the last
// for choosing between levels: LINEAR with mip POINT gives GL_LINEAR_MIPMAP_NEAREST. With mip NONE
// only the base level is read, so a texture without a mipmap chain still works. Filters above
// LINEAR, such as anisotropic, count as linear.
GLenum GlMinFilter(DWORD minFilter, DWORD mipFilter) {
  bool linear = minFilter >= D3DTEXF_LINEAR;
  switch (mipFilter) {
    case D3DTEXF_POINT: return linear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
    case D3DTEXF_NONE: return linear ? GL_LINEAR : GL_NEAREST;
    default: return linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
  }
}

GLenum GlMagFilter(DWORD magFilter) { return magFilter >= D3DTEXF_LINEAR ? GL_LINEAR : GL_NEAREST; }

// On false `*out` is left untouched. Compressed formats carry 0 for format and type, because GL's
// compressed uploads take neither.
bool GlFormatOf(D3DFORMAT format, GlTextureFormat* out) {
  switch (format) {
    // In memory the bytes run blue, green, red, alpha on a little-endian machine, which is what
    // GL_BGRA with single bytes describes.
    case D3DFMT_A8R8G8B8: *out = {GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, false}; return true;
    // The unused byte must read as opaque, so the texture has no alpha at all.
    case D3DFMT_X8R8G8B8: *out = {GL_RGB8, GL_BGRA, GL_UNSIGNED_BYTE, false}; return true;
    case D3DFMT_R8G8B8: *out = {GL_RGB8, GL_BGR, GL_UNSIGNED_BYTE, false}; return true;
    case D3DFMT_R5G6B5: *out = {GL_RGB5, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, false}; return true;
    // The _REV types put the first component in the lowest bits. With GL_BGRA that is blue at the
    // bottom and alpha at the top, as Direct3D packs it.
    case D3DFMT_X1R5G5B5: *out = {GL_RGB5, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, false}; return true;
    case D3DFMT_A1R5G5B5: *out = {GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, false}; return true;
    case D3DFMT_A4R4G4B4: *out = {GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV, false}; return true;
    // The RGBA variant keeps the one-bit transparency a DXT1 block can hold.
    case D3DFMT_DXT1: *out = {GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, 0, 0, true}; return true;
    // DXT2 and DXT3 share a block layout and differ in whether colour is premultiplied by alpha.
    // That difference is not passed on, and the same goes for DXT4 and DXT5.
    case D3DFMT_DXT2:
    case D3DFMT_DXT3: *out = {GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, 0, 0, true}; return true;
    case D3DFMT_DXT4:
    case D3DFMT_DXT5: *out = {GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 0, 0, true}; return true;
    default: return false;
  }
}

namespace {

// The low four bits choose the source and the higher bits modify it: TEXTURE with COMPLEMENT in
// the colour half becomes GL_TEXTURE read as GL_ONE_MINUS_SRC_COLOR.
void Argument(DWORD arg, bool alpha, GLint* source, GLint* operand) {
  switch (arg & 0x0F) {
    case D3DTA_CURRENT: *source = GL_PREVIOUS; break;
    case D3DTA_TEXTURE: *source = GL_TEXTURE; break;
    case D3DTA_TFACTOR: *source = GL_CONSTANT; break;
    default: *source = GL_PRIMARY_COLOR; break;  // DIFFUSE; SPECULAR has no GL source here
  }
  bool complement = (arg & D3DTA_COMPLEMENT) != 0;
  // GL accepts only alpha operands in the alpha half, so the replicate flag makes a difference for
  // colour alone.
  if (alpha || (arg & D3DTA_ALPHAREPLICATE)) {
    *operand = complement ? GL_ONE_MINUS_SRC_ALPHA : GL_SRC_ALPHA;
  } else {
    *operand = complement ? GL_ONE_MINUS_SRC_COLOR : GL_SRC_COLOR;
  }
}

}  // namespace

GlCombine GlCombineOf(DWORD op, DWORD arg1, DWORD arg2, bool alpha, WhiteArguments whites) {
  // The initial sources serve DISABLE, which returns early and replaces the result with the
  // previous one at scale 1.
  GlCombine c{GL_MODULATE,
              GL_PREVIOUS,
              alpha ? GL_SRC_ALPHA : GL_SRC_COLOR,
              GL_PREVIOUS,
              alpha ? GL_SRC_ALPHA : GL_SRC_COLOR,
              1};
  switch (op) {
    case D3DTOP_DISABLE: c.mode = GL_REPLACE; return c;
    // GL_REPLACE reads only source 0, so the second argument has to move into the first place.
    case D3DTOP_SELECTARG2: arg1 = arg2; [[fallthrough]];
    case D3DTOP_SELECTARG1: c.mode = GL_REPLACE; break;
    case D3DTOP_MODULATE2X: c.scale = 2; break;
    case D3DTOP_MODULATE4X: c.scale = 4; break;
    case D3DTOP_ADD: c.mode = GL_ADD; break;
    case 8: c.mode = GL_ADD_SIGNED; break;  // ADDSIGNED
    // The order of the arguments counts here: the result is arg1 minus arg2.
    case 10: c.mode = GL_SUBTRACT; break;   // SUBTRACT
    default: break;                         // MODULATE and what we do not know
  }
  // The complement of white is black, so it never qualifies. Alpha replication needs no check,
  // since white's alpha is 1 too.
  auto white = [&](DWORD arg) {
    if (arg & D3DTA_COMPLEMENT) return false;
    switch (arg & 0x0F) {
      case D3DTA_TEXTURE: return whites.texture;
      case D3DTA_DIFFUSE: return whites.diffuse;
      case D3DTA_CURRENT: return whites.current;
      default: return false;
    }
  };
  bool product = op == D3DTOP_MODULATE || op == D3DTOP_MODULATE2X || op == D3DTOP_MODULATE4X;
  // MODULATE2X of a white texture and the diffuse colour becomes the diffuse colour alone at scale
  // 2, the same result as 2 * 1 * diffuse. If both are white, the one that stays is still white.
  if (product && (white(arg1) || white(arg2))) {
    c.mode = GL_REPLACE;  // the scale stays
    if (white(arg1)) arg1 = arg2;
  }
  Argument(arg1, alpha, &c.source0, &c.operand0);
  // After a simplification the second source is still filled in, but GL_REPLACE does not read it.
  Argument(arg2, alpha, &c.source1, &c.operand1);
  return c;
}

}  // namespace d3d8
