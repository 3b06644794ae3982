// The Direct3D 8 interface the saver draws through: the object, the device,
// its resources and the constants the saver's code names. Declarations only,
// with Direct3D 8's public numeric values; two implementations stand behind
// it: the OpenGL device (gl/) and the recording device (recording/) that the
// unit tests use.
//
// Objects are reference counted like their originals: Release() drops one
// reference and destroys the object at zero.
#pragma once

#include "platform/win32/win32.h"

#include <cstdint>

// >>constants

constexpr UINT D3D_SDK_VERSION = 220;
constexpr UINT D3DADAPTER_DEFAULT = 0;
// All bits set, so it can't be mistaken for a real size or count; 0 stays free to carry its own
// meaning where D3DX gives it one.
constexpr UINT D3DX_DEFAULT = 0xFFFFFFFFu;

constexpr HRESULT D3D_OK = S_OK;
// Bit 31 is set in this and the codes below, so as a signed HRESULT they are negative and the sign
// test in FAILED catches them. Compare for the exact code only where the reaction differs.
constexpr HRESULT D3DERR_OUTOFVIDEOMEMORY = static_cast<HRESULT>(0x8876017Cu);
constexpr HRESULT D3DERR_NOTFOUND = static_cast<HRESULT>(0x88760866u);
constexpr HRESULT D3DERR_MOREDATA = static_cast<HRESULT>(0x88760867u);
// A lost device can't be restored yet, so the caller waits and asks TestCooperativeLevel again.
// D3DERR_DEVICENOTRESET is the later answer, telling it that Reset may now be tried.
constexpr HRESULT D3DERR_DEVICELOST = static_cast<HRESULT>(0x88760868u);
constexpr HRESULT D3DERR_DEVICENOTRESET = static_cast<HRESULT>(0x88760869u);
constexpr HRESULT D3DERR_NOTAVAILABLE = static_cast<HRESULT>(0x8876086Au);
constexpr HRESULT D3DERR_INVALIDCALL = static_cast<HRESULT>(0x8876086Cu);
constexpr HRESULT D3DXERR_INVALIDDATA = static_cast<HRESULT>(0x88760B59u);

using D3DCOLOR = DWORD;  // ARGB, alpha in bits 24-31
// Each channel is cut to its low 8 bits, not clamped: 256 becomes 0 and 255 stays 255.
// D3DCOLOR_ARGB(0x80, 255, 128, 0) gives 0x80FF8000.
constexpr D3DCOLOR D3DCOLOR_ARGB(unsigned a, unsigned r, unsigned g, unsigned b) {
  return ((a & 0xFF) << 24) | ((r & 0xFF) << 16) | ((g & 0xFF) << 8) | (b & 0xFF);
}
constexpr D3DCOLOR D3DCOLOR_XRGB(unsigned r, unsigned g, unsigned b) { return D3DCOLOR_ARGB(0xFF, r, g, b); }

// Uncompressed names list channels from the highest bit down. A8R8G8B8 therefore lies in
// little-endian memory as B, G, R, A, and RGBA bytes need red and blue swapped before they are
// copied into such a level.
enum D3DFORMAT : DWORD {
  D3DFMT_UNKNOWN = 0,
  D3DFMT_R8G8B8 = 20,
  D3DFMT_A8R8G8B8 = 21,
  D3DFMT_X8R8G8B8 = 22,
  D3DFMT_R5G6B5 = 23,
  D3DFMT_X1R5G5B5 = 24,
  D3DFMT_A1R5G5B5 = 25,
  D3DFMT_A4R4G4B4 = 26,
  D3DFMT_D32 = 71,
  D3DFMT_D24S8 = 75,
  D3DFMT_D24X8 = 77,
  D3DFMT_D16 = 80,
  D3DFMT_INDEX16 = 101,
  D3DFMT_INDEX32 = 102,
  // The DXT codes are four characters read as a little-endian number: 0x44 'D', 0x58 'X', 0x54
  // 'T', 0x31 '1'. They follow no sequence with the small format numbers, so a table indexed by
  // format can't cover both.
  D3DFMT_DXT1 = 0x31545844,
  // DXT2 and DXT4 share the block layouts of DXT3 and DXT5; they differ in that the colour is
  // already multiplied by alpha, which calls for another source blend factor.
  D3DFMT_DXT2 = 0x32545844,
  D3DFMT_DXT3 = 0x33545844,
  D3DFMT_DXT4 = 0x34545844,
  D3DFMT_DXT5 = 0x35545844,
};

enum D3DDEVTYPE : DWORD { D3DDEVTYPE_HAL = 1, D3DDEVTYPE_REF = 2, D3DDEVTYPE_SW = 3 };
// Under Direct3D 8's rules, resources in the default pool must be released before Reset and made
// again afterwards, while managed ones survive it.
enum D3DPOOL : DWORD { D3DPOOL_DEFAULT = 0, D3DPOOL_MANAGED = 1, D3DPOOL_SYSTEMMEM = 2 };
enum D3DRESOURCETYPE : DWORD { D3DRTYPE_SURFACE = 1, D3DRTYPE_VOLUME = 2, D3DRTYPE_TEXTURE = 3 };
// The fixed DWORD base makes a cast such as static_cast<D3DMULTISAMPLE_TYPE>(4) well defined,
// though only zero has a name here.
enum D3DMULTISAMPLE_TYPE : DWORD { D3DMULTISAMPLE_NONE = 0 };  // otherwise the sample count, 2 to 16
// DISCARD leaves the back buffer undefined after Present, so the next frame must cover or clear
// all of it. Direct3D 8 accepts multisampling with this effect only.
enum D3DSWAPEFFECT : DWORD {
  D3DSWAPEFFECT_DISCARD = 1,
  D3DSWAPEFFECT_FLIP = 2,
  D3DSWAPEFFECT_COPY = 3,
  D3DSWAPEFFECT_COPY_VSYNC = 4
};
// Draw calls count primitives, not vertices. Ten triangles take 30 vertices as a list but 12 as a
// strip or fan (n + 2); ten lines take 20 as a list and 11 as a strip.
enum D3DPRIMITIVETYPE : DWORD {
  D3DPT_POINTLIST = 1,
  D3DPT_LINELIST = 2,
  D3DPT_LINESTRIP = 3,
  D3DPT_TRIANGLELIST = 4,
  D3DPT_TRIANGLESTRIP = 5,
  D3DPT_TRIANGLEFAN = 6,
};
// Texture matrices follow one another from 16, so stage n uses D3DTS_TEXTURE0 + n, for example 18
// for stage 2.
enum D3DTRANSFORMSTATETYPE : DWORD { D3DTS_VIEW = 2, D3DTS_PROJECTION = 3, D3DTS_TEXTURE0 = 16, D3DTS_WORLD = 256 };
enum D3DLIGHTTYPE : DWORD { D3DLIGHT_POINT = 1, D3DLIGHT_SPOT = 2, D3DLIGHT_DIRECTIONAL = 3 };

constexpr DWORD D3DUSAGE_RENDERTARGET = 0x1;
constexpr DWORD D3DUSAGE_DEPTHSTENCIL = 0x2;
constexpr DWORD D3DUSAGE_WRITEONLY = 0x8;
// Dynamic buffers are the ones that may be locked with D3DLOCK_DISCARD or D3DLOCK_NOOVERWRITE, and
// they can't live in the managed pool.
constexpr DWORD D3DUSAGE_DYNAMIC = 0x200;

// CreateDevice expects exactly one of these three among its behaviour flags.
constexpr DWORD D3DCREATE_SOFTWARE_VERTEXPROCESSING = 0x20;
constexpr DWORD D3DCREATE_HARDWARE_VERTEXPROCESSING = 0x40;
constexpr DWORD D3DCREATE_MIXED_VERTEXPROCESSING = 0x80;

constexpr DWORD D3DCLEAR_TARGET = 0x1;
constexpr DWORD D3DCLEAR_ZBUFFER = 0x2;
// Asking for this with a depth format that has no stencil bits, such as D16 or D24X8, makes the
// whole Clear call invalid in Direct3D 8.
constexpr DWORD D3DCLEAR_STENCIL = 0x4;

constexpr DWORD D3DSGR_NO_CALIBRATION = 0;
constexpr DWORD D3DSGR_CALIBRATE = 1;

// In Direct3D 8 a windowed device takes only this interval; the others are for full screen.
constexpr DWORD D3DPRESENT_INTERVAL_DEFAULT = 0;
constexpr DWORD D3DPRESENT_INTERVAL_ONE = 1;
constexpr DWORD D3DPRESENT_INTERVAL_IMMEDIATE = 0x80000000u;

constexpr DWORD D3DLOCK_READONLY = 0x10;
// DISCARD gives up the old contents, so the caller must rewrite whatever it draws from.
// NOOVERWRITE instead promises not to touch data that earlier draws still use, which lets both
// proceed without waiting.
constexpr DWORD D3DLOCK_DISCARD = 0x2000;
constexpr DWORD D3DLOCK_NOOVERWRITE = 0x1000;

constexpr DWORD D3DDEVCAPS_TLVERTEXSYSTEMMEMORY = 0x40;
constexpr DWORD D3DDEVCAPS_HWTRANSFORMANDLIGHT = 0x10000;
// Major goes in bits 8-15 and minor in bits 0-7, so versions of one kind compare as plain numbers:
// 1.1 is 0xFFFE0101, below 2.0 at 0xFFFE0200. The high word differs from that of pixel shaders, so
// the two kinds must not be compared with each other.
constexpr DWORD D3DVS_VERSION(unsigned major, unsigned minor) { return 0xFFFE0000u | (major << 8) | minor; }
constexpr DWORD D3DPS_VERSION(unsigned major, unsigned minor) { return 0xFFFF0000u | (major << 8) | minor; }

// Vertex formats (flexible vertex format codes).
constexpr DWORD D3DFVF_XYZ = 0x002;
// Positions are already in screen space with 1/w as a fourth float, so transform and lighting are
// skipped. It replaces D3DFVF_XYZ and can't be joined with D3DFVF_NORMAL.
constexpr DWORD D3DFVF_XYZRHW = 0x004;
// The code fixes the field order in memory: position, normal, diffuse, specular, texture
// coordinates. XYZ, NORMAL and TEX1 together are 0x112 and, with two floats per coordinate set, 12
// + 12 + 8 = 32 bytes, which the stream's stride has to match.
constexpr DWORD D3DFVF_NORMAL = 0x010;
constexpr DWORD D3DFVF_DIFFUSE = 0x040;
constexpr DWORD D3DFVF_SPECULAR = 0x080;
// The texture codes are a count kept from bit 8 up, not flags. Joining TEX1 and TEX2 gives 0x300,
// which means three coordinate sets, so use just one of them.
constexpr DWORD D3DFVF_TEX0 = 0x000;
constexpr DWORD D3DFVF_TEX1 = 0x100;
constexpr DWORD D3DFVF_TEX2 = 0x200;
constexpr DWORD D3DFVF_TEX3 = 0x300;

// Each state holds its value until it is set again, so code that changes one for a single draw
// must put it back. Values travel as DWORD whatever their real type.
enum D3DRENDERSTATETYPE : DWORD {
  D3DRS_ZENABLE = 7,
  D3DRS_FILLMODE = 8,
  D3DRS_SHADEMODE = 9,
  D3DRS_ZWRITEENABLE = 14,
  D3DRS_ALPHATESTENABLE = 15,
  D3DRS_LASTPIXEL = 16,
  D3DRS_SRCBLEND = 19,
  D3DRS_DESTBLEND = 20,
  D3DRS_CULLMODE = 22,
  D3DRS_ZFUNC = 23,
  // Compared with the pixel's alpha on a scale of 0 to 255, using the test in D3DRS_ALPHAFUNC, and
  // only while alpha testing is on.
  D3DRS_ALPHAREF = 24,
  D3DRS_ALPHAFUNC = 25,
  D3DRS_DITHERENABLE = 26,
  D3DRS_ALPHABLENDENABLE = 27,
  D3DRS_FOGENABLE = 28,
  D3DRS_SPECULARENABLE = 29,
  // A D3DCOLOR that texture stages read through D3DTA_TFACTOR.
  D3DRS_TEXTUREFACTOR = 60,
  D3DRS_WRAP0 = 128,
  D3DRS_CLIPPING = 136,
  D3DRS_LIGHTING = 137,
  D3DRS_AMBIENT = 139,
  D3DRS_COLORVERTEX = 141,
  D3DRS_LOCALVIEWER = 142,
  // Needed when the world matrix scales: the normals scale with it, and lighting would otherwise
  // come out too bright or too dark.
  D3DRS_NORMALIZENORMALS = 143,
  // The four material sources count only with lighting on and D3DRS_COLORVERTEX true; otherwise
  // the material's own colours are used.
  D3DRS_DIFFUSEMATERIALSOURCE = 145,
  D3DRS_SPECULARMATERIALSOURCE = 146,
  D3DRS_AMBIENTMATERIALSOURCE = 147,
  D3DRS_EMISSIVEMATERIALSOURCE = 148,
};

enum D3DTEXTURESTAGESTATETYPE : DWORD {
  D3DTSS_COLOROP = 1,
  D3DTSS_COLORARG1 = 2,
  D3DTSS_COLORARG2 = 3,
  D3DTSS_ALPHAOP = 4,
  D3DTSS_ALPHAARG1 = 5,
  D3DTSS_ALPHAARG2 = 6,
  // Picks the vertex coordinate set the stage reads. Two stages can share set 0, which saves
  // storing the same coordinates twice.
  D3DTSS_TEXCOORDINDEX = 11,
  D3DTSS_ADDRESSU = 13,
  D3DTSS_ADDRESSV = 14,
  D3DTSS_BORDERCOLOR = 15,
  // Filters and addressing belong to the stage, not to the texture, so they stay in force when
  // another texture is set there.
  D3DTSS_MAGFILTER = 16,
  D3DTSS_MINFILTER = 17,
  D3DTSS_MIPFILTER = 18,
  // Takes the bits of a float, not a converted integer: a bias of -1.0f is passed as 0xBF800000.
  D3DTSS_MIPMAPLODBIAS = 19,
  // Index of the largest level that may be used, so a higher number means less detail: 2 keeps
  // levels 0 and 1 from being sampled.
  D3DTSS_MAXMIPLEVEL = 20,
  D3DTSS_MAXANISOTROPY = 21,
  D3DTSS_TEXTURETRANSFORMFLAGS = 24,
  D3DTSS_ADDRESSW = 25,
};

enum D3DTEXTUREOP : DWORD {
  // As a stage's colour operation this ends the chain: later stages are not run, whatever they are
  // set to.
  D3DTOP_DISABLE = 1,
  D3DTOP_SELECTARG1 = 2,
  D3DTOP_SELECTARG2 = 3,
  D3DTOP_MODULATE = 4,
  // The product is doubled and then clamped to 1: 0.5 x 0.8 gives 0.8, but 0.9 x 0.8 gives 1.
  D3DTOP_MODULATE2X = 5,
  D3DTOP_MODULATE4X = 6,
  D3DTOP_ADD = 7,
};
constexpr DWORD D3DTA_DIFFUSE = 0x0;
// The result of the stage before; in stage 0, where there is none, it equals the diffuse colour.
constexpr DWORD D3DTA_CURRENT = 0x1;
constexpr DWORD D3DTA_TEXTURE = 0x2;
constexpr DWORD D3DTA_TFACTOR = 0x3;
constexpr DWORD D3DTA_SPECULAR = 0x4;
// This and ALPHAREPLICATE are modifiers to be joined with one of the sources above: texture alpha
// spread over all channels is 0x2 | 0x20 = 0x22.
constexpr DWORD D3DTA_COMPLEMENT = 0x10;
constexpr DWORD D3DTA_ALPHAREPLICATE = 0x20;

// The pixel becomes source x source factor + destination x destination factor. With SRCALPHA and
// INVSRCALPHA, alpha 0.25, source 1.0 and destination 0.2 give 0.25 + 0.15 = 0.4.
enum D3DBLEND : DWORD {
  D3DBLEND_ZERO = 1,
  D3DBLEND_ONE = 2,
  D3DBLEND_SRCCOLOR = 3,
  D3DBLEND_INVSRCCOLOR = 4,
  D3DBLEND_SRCALPHA = 5,
  D3DBLEND_INVSRCALPHA = 6,
  D3DBLEND_DESTALPHA = 7,
  D3DBLEND_INVDESTALPHA = 8,
};
// The new value stands on the left: LESSEQUAL passes a pixel whose depth is less than or equal to
// the stored one, so a second pass over the same geometry still shows.
enum D3DCMPFUNC : DWORD {
  D3DCMP_NEVER = 1,
  D3DCMP_LESS = 2,
  D3DCMP_EQUAL = 3,
  D3DCMP_LESSEQUAL = 4,
  D3DCMP_GREATER = 5,
  D3DCMP_NOTEQUAL = 6,
  D3DCMP_GREATEREQUAL = 7,
  D3DCMP_ALWAYS = 8,
};
// For a coordinate of 1.25, WRAP reads at 0.25, MIRROR at 0.75 and CLAMP at the edge, while BORDER
// gives the border colour.
enum D3DTEXTUREADDRESS : DWORD {
  D3DTADDRESS_WRAP = 1,
  D3DTADDRESS_MIRROR = 2,
  D3DTADDRESS_CLAMP = 3,
  D3DTADDRESS_BORDER = 4,
  D3DTADDRESS_MIRRORONCE = 5,
};
// NONE is meant for D3DTSS_MIPFILTER, where it turns mipmapping off.
enum D3DTEXTUREFILTERTYPE : DWORD { D3DTEXF_NONE = 0, D3DTEXF_POINT = 1, D3DTEXF_LINEAR = 2, D3DTEXF_ANISOTROPIC = 3 };
// Names the winding of the faces that are dropped, not of those kept. A mirroring matrix reverses
// the winding and so needs the opposite value.
enum D3DCULL : DWORD { D3DCULL_NONE = 1, D3DCULL_CW = 2, D3DCULL_CCW = 3 };
enum D3DZBUFFERTYPE : DWORD { D3DZB_FALSE = 0, D3DZB_TRUE = 1, D3DZB_USEW = 2 };
enum D3DSHADEMODE : DWORD { D3DSHADE_FLAT = 1, D3DSHADE_GOURAUD = 2 };
enum D3DFILLMODE : DWORD { D3DFILL_POINT = 1, D3DFILL_WIREFRAME = 2, D3DFILL_SOLID = 3 };
enum D3DMATERIALCOLORSOURCE : DWORD { D3DMCS_MATERIAL = 0, D3DMCS_COLOR1 = 1, D3DMCS_COLOR2 = 2 };

// >>structures

struct D3DVECTOR {
  float x, y, z;
};
struct D3DCOLORVALUE {
  float r, g, b, a;
};
// Row-vector matrix stored row by row; translation in _41, _42, _43.
struct D3DMATRIX {
  // A point is multiplied from the left: x' = x*_11 + y*_21 + z*_31 + _41, so in a product A*B, A
  // acts first. The sixteen floats lie in memory just as OpenGL expects its column-vector
  // matrices, so no transpose is needed between the two.
  float _11, _12, _13, _14;
  float _21, _22, _23, _24;
  float _31, _32, _33, _34;
  float _41, _42, _43, _44;
};
struct D3DMATERIAL8 {
  // Ambient comes second here but third in D3DLIGHT8, so a braced initialiser can't be copied from
  // one to the other.
  D3DCOLORVALUE Diffuse, Ambient, Specular, Emissive;
  float Power;
};
struct D3DLIGHT8 {
  D3DLIGHTTYPE Type;
  D3DCOLORVALUE Diffuse, Specular, Ambient;
  D3DVECTOR Position, Direction;
  // Light at distance d is divided by Attenuation0 + Attenuation1*d + Attenuation2*d*d: with 1,
  // 0.1 and 0, half is left at d = 10. All three at zero would divide by zero. Theta and Phi are a
  // spot's full inner and outer cone angles in radians, with Theta no larger than Phi.
  float Range, Falloff, Attenuation0, Attenuation1, Attenuation2, Theta, Phi;
};
struct D3DVIEWPORT8 {
  DWORD X, Y, Width, Height;
  float MinZ, MaxZ;
};
struct D3DRECT {
  // x2 and y2 lie just outside the area, so the width is x2 - x1.
  LONG x1, y1, x2, y2;
};
struct D3DGAMMARAMP {
  // Entries span the full 16 bits. An unchanged ramp holds i * 257, which takes entry 255 to
  // 65535; plain 8-bit values would leave the screen almost black.
  WORD red[256], green[256], blue[256];
};
struct D3DDISPLAYMODE {
  UINT Width, Height, RefreshRate;
  D3DFORMAT Format;
};
struct D3DPRESENT_PARAMETERS {
  // For a windowed device zero means the size of the window's client area.
  UINT BackBufferWidth, BackBufferHeight;
  D3DFORMAT BackBufferFormat;
  UINT BackBufferCount;
  D3DMULTISAMPLE_TYPE MultiSampleType;
  D3DSWAPEFFECT SwapEffect;
  HWND hDeviceWindow;
  BOOL Windowed;
  BOOL EnableAutoDepthStencil;
  // Read only when EnableAutoDepthStencil is true.
  D3DFORMAT AutoDepthStencilFormat;
  DWORD Flags;
  UINT FullScreen_RefreshRateInHz;
  UINT FullScreen_PresentationInterval;
};
// The capability fields the saver reads; the rest of the original record
// has no reader here.
struct D3DCAPS8 {
  D3DDEVTYPE DeviceType;
  UINT AdapterOrdinal;
  DWORD DevCaps;
  DWORD TextureCaps;
  DWORD MaxTextureWidth, MaxTextureHeight;
  DWORD MaxSimultaneousTextures;
  DWORD MaxActiveLights;
  DWORD VertexShaderVersion;
  DWORD PixelShaderVersion;
};
struct D3DSURFACE_DESC {
  D3DFORMAT Format;
  D3DRESOURCETYPE Type;
  DWORD Usage;
  D3DPOOL Pool;
  // Bytes in the whole level. A 256 x 256 DXT1 level has 64 x 64 blocks of 8 bytes, 32768 in all.
  UINT Size;
  D3DMULTISAMPLE_TYPE MultiSampleType;
  UINT Width, Height;
};
struct D3DLOCKED_RECT {
  // Bytes from one row to the next, which may exceed the pixels' own size, so step by this and not
  // by the width. In DXT levels a row is a row of blocks: 512 bytes for DXT1 at width 256 when
  // nothing is padded.
  INT Pitch;
  void* pBits;
};

// >>interfaces

class IDirect3DResource8 {
 public:
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;

 protected:
  // Protected, so deleting through an interface pointer doesn't compile and owners have to go
  // through Release().
  virtual ~IDirect3DResource8() = default;
};

class IDirect3DBaseTexture8 : public IDirect3DResource8 {
 public:
  virtual DWORD GetLevelCount() = 0;
};

class IDirect3DTexture8 : public IDirect3DBaseTexture8 {
 public:
  virtual HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) = 0;
  // Locks one mip level in the texture's own format (DXT levels in 4x4 blocks).
  virtual HRESULT LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) = 0;
  // Pairs with a LockRect of the same level; pBits must not be used afterwards.
  virtual HRESULT UnlockRect(UINT level) = 0;
};

class IDirect3DVertexBuffer8 : public IDirect3DResource8 {
 public:
  // Offset and size are in bytes, and zero for both locks the whole buffer in Direct3D 8.
  virtual HRESULT Lock(UINT offset, UINT size, BYTE** data, DWORD flags) = 0;
  virtual HRESULT Unlock() = 0;
};

class IDirect3DIndexBuffer8 : public IDirect3DResource8 {
 public:
  virtual HRESULT Lock(UINT offset, UINT size, BYTE** data, DWORD flags) = 0;
  virtual HRESULT Unlock() = 0;
};

// The device's operations, written once: X(result, name, (parameters),
// (arguments)). The interface below, the shared device base and the
// recording device are all declared from this list, and the recording
// device records every call from it.
// clang-format off
#define OCELOFT_D3D8_DEVICE_OPERATIONS(X)                                                                             \
  /* frame */                                                                                                         \
  X(HRESULT, TestCooperativeLevel, (), ())                                                                            \
  X(HRESULT, Reset, (D3DPRESENT_PARAMETERS* params), (params))                                                        \
  X(HRESULT, Clear, (DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil),         \
    (count, rects, flags, color, z, stencil))                                                                         \
  X(HRESULT, BeginScene, (), ())                                                                                      \
  X(HRESULT, EndScene, (), ())                                                                                        \
  X(HRESULT, Present, (const RECT* source, const RECT* dest, HWND overrideWindow, const void* dirtyRegion),           \
    (source, dest, overrideWindow, dirtyRegion))                                                                      \
  X(HRESULT, GetViewport, (D3DVIEWPORT8* viewport), (viewport))                                                       \
  X(HRESULT, GetDeviceCaps, (D3DCAPS8* caps), (caps))                                                                 \
  /* state */                                                                                                         \
  X(HRESULT, SetRenderState, (D3DRENDERSTATETYPE state, DWORD value), (state, value))                                 \
  X(HRESULT, GetRenderState, (D3DRENDERSTATETYPE state, DWORD* value), (state, value))                                \
  X(HRESULT, SetTextureStageState, (DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value), (stage, type, value))   \
  X(HRESULT, GetTextureStageState, (DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value), (stage, type, value))  \
  X(HRESULT, SetTexture, (DWORD stage, IDirect3DBaseTexture8* texture), (stage, texture))                             \
  X(HRESULT, SetTransform, (D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix), (state, matrix))                   \
  X(HRESULT, GetTransform, (D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix), (state, matrix))                         \
  X(HRESULT, SetMaterial, (const D3DMATERIAL8* material), (material))                                                 \
  X(HRESULT, SetLight, (DWORD index, const D3DLIGHT8* light), (index, light))                                         \
  X(HRESULT, LightEnable, (DWORD index, BOOL enable), (index, enable))                                                \
  X(void, SetGammaRamp, (DWORD flags, const D3DGAMMARAMP* ramp), (flags, ramp))                                       \
  X(void, GetGammaRamp, (D3DGAMMARAMP* ramp), (ramp))                                                                 \
  /* resources and geometry */                                                                                        \
  X(HRESULT, CreateTexture,                                                                                           \
    (UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool, IDirect3DTexture8** texture), \
    (width, height, levels, usage, format, pool, texture))                                                            \
  X(HRESULT, CreateVertexBuffer,                                                                                      \
    (UINT length, DWORD usage, DWORD fvf, D3DPOOL pool, IDirect3DVertexBuffer8** buffer),                             \
    (length, usage, fvf, pool, buffer))                                                                               \
  X(HRESULT, CreateIndexBuffer,                                                                                       \
    (UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool, IDirect3DIndexBuffer8** buffer),                       \
    (length, usage, format, pool, buffer))                                                                            \
  X(HRESULT, SetVertexShader, (DWORD fvf), (fvf))                                                                     \
  X(HRESULT, SetStreamSource, (UINT stream, IDirect3DVertexBuffer8* buffer, UINT stride), (stream, buffer, stride))   \
  X(HRESULT, SetIndices, (IDirect3DIndexBuffer8* buffer, UINT baseVertexIndex), (buffer, baseVertexIndex))            \
  X(HRESULT, DrawPrimitive, (D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount),                           \
    (type, startVertex, primitiveCount))                                                                              \
  X(HRESULT, DrawIndexedPrimitive,                                                                                    \
    (D3DPRIMITIVETYPE type, UINT minIndex, UINT numVertices, UINT startIndex, UINT primitiveCount),                   \
    (type, minIndex, numVertices, startIndex, primitiveCount))
// clang-format on

class IDirect3DDevice8 {
 public:
  // These two stand outside the operation list, so whatever is generated from the list leaves
  // reference counting to be written by hand.
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;

// Turns a list entry into a pure virtual method, such as virtual HRESULT SetVertexShader(DWORD
// fvf) = 0. The argument list is ignored here; it serves users that forward the call. A new entry
// makes each implementing class abstract until it defines the method.
#define OCELOFT_D3D8_PURE(result, name, parameters, arguments) virtual result name parameters = 0;
  OCELOFT_D3D8_DEVICE_OPERATIONS(OCELOFT_D3D8_PURE)
#undef OCELOFT_D3D8_PURE

 protected:
  virtual ~IDirect3DDevice8() = default;
};

class IDirect3D8 {
 public:
  virtual ULONG AddRef() = 0;
  virtual ULONG Release() = 0;

  virtual UINT GetAdapterCount() = 0;
  virtual UINT GetAdapterModeCount(UINT adapter) = 0;
  // `mode` runs from 0 to GetAdapterModeCount(adapter) - 1.
  virtual HRESULT EnumAdapterModes(UINT adapter, UINT mode, D3DDISPLAYMODE* out) = 0;
  virtual HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* out) = 0;
  virtual HRESULT GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS8* caps) = 0;
  virtual HRESULT CheckDeviceType(UINT adapter, D3DDEVTYPE type, D3DFORMAT displayFormat, D3DFORMAT backBufferFormat,
                                  BOOL windowed) = 0;
  virtual HRESULT CheckDeviceFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, DWORD usage,
                                    D3DRESOURCETYPE resourceType, D3DFORMAT checkFormat) = 0;
  virtual HRESULT CheckDeviceMultiSampleType(UINT adapter, D3DDEVTYPE type, D3DFORMAT surfaceFormat, BOOL windowed,
                                             D3DMULTISAMPLE_TYPE multiSampleType) = 0;
  // Tells whether a depth format works with a render target format. It adds to CheckDeviceFormat,
  // which looks at one format alone, so a depth buffer choice needs both answers.
  virtual HRESULT CheckDepthStencilMatch(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat,
                                         D3DFORMAT renderTargetFormat, D3DFORMAT depthStencilFormat) = 0;
  // On success the caller holds one reference to the device and must Release() it. `params` is not
  // const, so an implementation may write back the values it settled on.
  virtual HRESULT CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focusWindow, DWORD behaviorFlags,
                               D3DPRESENT_PARAMETERS* params, IDirect3DDevice8** device) = 0;

 protected:
  virtual ~IDirect3D8() = default;
};

// Creates the Direct3D object of the OpenGL stand-in; null when no GL
// context can be had on this machine or `sdkVersion` is not 220. Tests may
// install a factory that hands out a recording object instead
// (test_hooks.h).
IDirect3D8* Direct3DCreate8(UINT sdkVersion);
