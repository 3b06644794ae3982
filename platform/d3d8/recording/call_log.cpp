/*
 * Keeps a list of Direct3D calls and turns it into readable text. Add() appends an entry whose
 * plain arguments lie in `arg`, while matrices, materials, lights and presentation parameters sit
 * in side lists that the entry's `payload` indexes. Text() is the counterpart: it reads `arg` by
 * position for each call, so whoever fills an entry and the matching case must agree on the order.
 * An entry is meaningful only together with the log that holds its payload.
 */
#include "platform/d3d8/recording/call_log.h"

#include <cstdio>
#include <cstring>

namespace d3d8 {

// The name tables below are packed by hand, several cases a line.
// clang-format off
#define D3D8_NAME(n) \
  case n: return #n;

// The macro uses one token both as the case label and, through the # operator, as the returned
// text, so name and value cannot drift apart. Null means the state is not listed, and Name() then
// prints its number.
const char* RenderStateName(DWORD state) {
  switch (state) {
    D3D8_NAME(D3DRS_ZENABLE) D3D8_NAME(D3DRS_FILLMODE) D3D8_NAME(D3DRS_SHADEMODE) D3D8_NAME(D3DRS_ZWRITEENABLE)
    D3D8_NAME(D3DRS_ALPHATESTENABLE) D3D8_NAME(D3DRS_LASTPIXEL) D3D8_NAME(D3DRS_SRCBLEND) D3D8_NAME(D3DRS_DESTBLEND)
    D3D8_NAME(D3DRS_CULLMODE) D3D8_NAME(D3DRS_ZFUNC) D3D8_NAME(D3DRS_ALPHAREF) D3D8_NAME(D3DRS_ALPHAFUNC)
    D3D8_NAME(D3DRS_DITHERENABLE) D3D8_NAME(D3DRS_ALPHABLENDENABLE) D3D8_NAME(D3DRS_FOGENABLE)
    D3D8_NAME(D3DRS_SPECULARENABLE) D3D8_NAME(D3DRS_TEXTUREFACTOR) D3D8_NAME(D3DRS_WRAP0) D3D8_NAME(D3DRS_CLIPPING)
    D3D8_NAME(D3DRS_LIGHTING) D3D8_NAME(D3DRS_AMBIENT) D3D8_NAME(D3DRS_COLORVERTEX) D3D8_NAME(D3DRS_LOCALVIEWER)
    D3D8_NAME(D3DRS_NORMALIZENORMALS) D3D8_NAME(D3DRS_DIFFUSEMATERIALSOURCE) D3D8_NAME(D3DRS_SPECULARMATERIALSOURCE)
    D3D8_NAME(D3DRS_AMBIENTMATERIALSOURCE) D3D8_NAME(D3DRS_EMISSIVEMATERIALSOURCE)
    default: return nullptr;
  }
}

// Works like RenderStateName(), for the second argument of the texture stage calls.
const char* StageStateName(DWORD type) {
  switch (type) {
    D3D8_NAME(D3DTSS_COLOROP) D3D8_NAME(D3DTSS_COLORARG1) D3D8_NAME(D3DTSS_COLORARG2) D3D8_NAME(D3DTSS_ALPHAOP)
    D3D8_NAME(D3DTSS_ALPHAARG1) D3D8_NAME(D3DTSS_ALPHAARG2) D3D8_NAME(D3DTSS_TEXCOORDINDEX)
    D3D8_NAME(D3DTSS_ADDRESSU) D3D8_NAME(D3DTSS_ADDRESSV) D3D8_NAME(D3DTSS_BORDERCOLOR) D3D8_NAME(D3DTSS_MAGFILTER)
    D3D8_NAME(D3DTSS_MINFILTER) D3D8_NAME(D3DTSS_MIPFILTER) D3D8_NAME(D3DTSS_MIPMAPLODBIAS)
    D3D8_NAME(D3DTSS_MAXMIPLEVEL) D3D8_NAME(D3DTSS_MAXANISOTROPY) D3D8_NAME(D3DTSS_TEXTURETRANSFORMFLAGS)
    D3D8_NAME(D3DTSS_ADDRESSW)
    default: return nullptr;
  }
}

namespace {

// Transforms other than these three, such as texture matrices, yield null and show up as numbers.
const char* TransformName(DWORD state) {
  switch (state) {
    D3D8_NAME(D3DTS_WORLD) D3D8_NAME(D3DTS_VIEW) D3D8_NAME(D3DTS_PROJECTION)
    default: return nullptr;
  }
}

const char* PrimitiveName(DWORD type) {
  switch (type) {
    D3D8_NAME(D3DPT_TRIANGLELIST) D3D8_NAME(D3DPT_TRIANGLESTRIP) D3D8_NAME(D3DPT_TRIANGLEFAN)
    D3D8_NAME(D3DPT_POINTLIST) D3D8_NAME(D3DPT_LINELIST) D3D8_NAME(D3DPT_LINESTRIP)
    default: return nullptr;
  }
}
#undef D3D8_NAME

// An unlisted value still appears in the text, in decimal, so two different unknown states stay
// distinguishable.
std::string Name(const char* known, DWORD value) { return known ? known : std::to_string(value); }

// Has no leading zeros: 255 gives 0xFF and 0 gives 0x0. The longest result is 10 characters and a
// terminator, which fits the buffer.
std::string Hex(DWORD value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%X", value);
  return text;
}

// %g keeps six significant digits and drops trailing zeros: 1.0f prints as 1 and 0.1f as 0.1.
// Floats that differ only beyond that print alike, so equal text does not prove equal bits.
std::string Float(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

// For floats carried in a DWORD argument by their bit pattern: 0x3F800000 prints as 1. Copying the
// bytes avoids the numeric conversion a cast would make.
std::string FloatBits(DWORD bits) {
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return Float(value);
}

std::string Color(const D3DCOLORVALUE& c) {
  return Float(c.r) + " " + Float(c.g) + " " + Float(c.b) + " " + Float(c.a);
}

// The comparison is bytewise, so a matrix that holds -0.0 where the identity has 0.0 is written
// out in full. Otherwise the 16 values follow in memory order, starting at _11.
std::string Matrix(const D3DMATRIX& m) {
  D3DMATRIX identity{};
  identity._11 = identity._22 = identity._33 = identity._44 = 1.0f;
  if (std::memcmp(&m, &identity, sizeof m) == 0) return "identity";
  const float* f = &m._11;
  std::string text = "[";
  for (int i = 0; i < 16; ++i) text += (i ? " " : "") + Float(f[i]);
  return text + "]";
}

// Serial 0 stands for no resource. The letter in `kind` picks the prefix, so serial 3 with 'v'
// prints as vb#3, and a letter other than 'v' and 'i' counts as a texture.
std::string Resource(const RecordedCall& c) {
  if (c.resource == 0) return "null";
  const char* kind = c.kind == 'v' ? "vb#" : c.kind == 'i' ? "ib#" : "texture#";
  return kind + std::to_string(c.resource);
}

}  // namespace

// Returns the new entry for the caller to fill in. The reference points into the vector and may
// dangle after the next Add(), so finish one entry before starting another.
RecordedCall& CallLog::Add(Call call) {
  calls.push_back(RecordedCall{});
  calls.back().call = call;
  return calls.back();
}

// The three arguments are stored in the order Text() prints them. The first is a byte offset for
// buffers and a mip level for textures, and nothing but `kind` tells them apart later.
void CallLog::OnLock(ResourceKind kind, UINT serial, UINT offsetOrLevel, UINT size, DWORD flags) {
  RecordedCall& c = Add(Call::kLock);
  c.kind = kind == ResourceKind::kVertexBuffer ? 'v' : kind == ResourceKind::kIndexBuffer ? 'i' : 't';
  c.resource = serial;
  c.arg[0] = offsetOrLevel;
  c.arg[1] = size;
  c.arg[2] = flags;
}

// The level is stored for buffers as well, but Text() shows it for textures only.
void CallLog::OnUnlock(ResourceKind kind, UINT serial, UINT level) {
  RecordedCall& c = Add(Call::kUnlock);
  c.kind = kind == ResourceKind::kVertexBuffer ? 'v' : kind == ResourceKind::kIndexBuffer ? 'i' : 't';
  c.resource = serial;
  c.arg[0] = level;
}

// Builds one line per entry without changing the log. Where a structure may be absent, kNoPayload
// is tested before the side list is indexed. The switch has no default, so a call without a case
// ends at the final return.
std::string CallLog::Text(const RecordedCall& c) const {
  const DWORD* a = c.arg;
  auto n = [](DWORD v) { return std::to_string(v); };
  switch (c.call) {
    case Call::kTestCooperativeLevel: return "TestCooperativeLevel";
    case Call::kReset: {
      const D3DPRESENT_PARAMETERS& p = params[c.payload];
      // The format prints as its decimal number, for example Reset(640x480, 22).
      return "Reset(" + n(p.BackBufferWidth) + "x" + n(p.BackBufferHeight) + ", " + n(p.BackBufferFormat) + ")";
    }
    case Call::kClear:
      // The depth travels as float bits in a[3], hence FloatBits(): with 0x3F800000 there, a clear
      // reads Clear(0, 0x3, 0xFF000000, 1, 0).
      return "Clear(" + n(a[0]) + ", " + Hex(a[1]) + ", " + Hex(a[2]) + ", " + FloatBits(a[3]) + ", " + n(a[4]) + ")";
    case Call::kBeginScene: return "BeginScene";
    case Call::kEndScene: return "EndScene";
    case Call::kPresent: return "Present";
    case Call::kGetViewport: return "GetViewport";
    case Call::kGetDeviceCaps: return "GetDeviceCaps";
    // The value is printed as an unsigned decimal whatever the state means, so a colour of
    // 0xFFFFFFFF appears as 4294967295 and a float state as the number its bits form.
    case Call::kSetRenderState: return "SetRenderState(" + Name(RenderStateName(a[0]), a[0]) + ", " + n(a[1]) + ")";
    case Call::kGetRenderState: return "GetRenderState(" + Name(RenderStateName(a[0]), a[0]) + ")";
    case Call::kSetTextureStageState:
      return "SetTextureStageState(" + n(a[0]) + ", " + Name(StageStateName(a[1]), a[1]) + ", " + n(a[2]) + ")";
    case Call::kGetTextureStageState:
      return "GetTextureStageState(" + n(a[0]) + ", " + Name(StageStateName(a[1]), a[1]) + ")";
    case Call::kSetTexture: return "SetTexture(" + n(a[0]) + ", " + Resource(c) + ")";
    case Call::kSetTransform:
      // A missing matrix and an identity matrix are told apart here: the first prints as null, the
      // second as identity.
      return "SetTransform(" + Name(TransformName(a[0]), a[0]) + ", " +
             (c.payload == kNoPayload ? std::string("null") : Matrix(matrices[c.payload])) + ")";
    case Call::kGetTransform: return "GetTransform(" + Name(TransformName(a[0]), a[0]) + ")";
    case Call::kSetMaterial: {
      if (c.payload == kNoPayload) return "SetMaterial(null)";
      const D3DMATERIAL8& m = materials[c.payload];
      return "SetMaterial(diffuse " + Color(m.Diffuse) + ", ambient " + Color(m.Ambient) + ", specular " +
             Color(m.Specular) + ", emissive " + Color(m.Emissive) + ", power " + Float(m.Power) + ")";
    }
    // Position, range, attenuation and the spot parameters are left out, so two lights that differ
    // only there give the same line.
    case Call::kSetLight: {
      if (c.payload == kNoPayload) return "SetLight(" + n(a[0]) + ", null)";
      const D3DLIGHT8& l = lights[c.payload];
      return "SetLight(" + n(a[0]) + ", type " + n(l.Type) + ", diffuse " + Color(l.Diffuse) + ", specular " +
             Color(l.Specular) + ", ambient " + Color(l.Ambient) + ", direction " + Float(l.Direction.x) + " " +
             Float(l.Direction.y) + " " + Float(l.Direction.z) + ")";
    }
    case Call::kLightEnable: return "LightEnable(" + n(a[0]) + ", " + n(a[1]) + ")";
    case Call::kSetGammaRamp: return "SetGammaRamp(" + n(a[0]) + ")";
    case Call::kGetGammaRamp: return "GetGammaRamp";
    case Call::kCreateTexture:
      return "CreateTexture(" + n(a[0]) + ", " + n(a[1]) + ", " + n(a[2]) + ", " + n(a[3]) + ", " + Hex(a[4]) + ", " +
             n(a[5]) + ")";
    case Call::kCreateVertexBuffer:
      return "CreateVertexBuffer(" + n(a[0]) + ", " + n(a[1]) + ", " + Hex(a[2]) + ", " + n(a[3]) + ")";
    case Call::kCreateIndexBuffer:
      return "CreateIndexBuffer(" + n(a[0]) + ", " + n(a[1]) + ", " + n(a[2]) + ", " + n(a[3]) + ")";
    case Call::kSetVertexShader: return "SetVertexShader(" + Hex(a[0]) + ")";
    // The buffer comes from `resource` and not from `arg`, so a[1] is the third value printed,
    // after the stream number and the buffer.
    case Call::kSetStreamSource: return "SetStreamSource(" + n(a[0]) + ", " + Resource(c) + ", " + n(a[1]) + ")";
    case Call::kSetIndices: return "SetIndices(" + Resource(c) + ", " + n(a[0]) + ")";
    case Call::kDrawPrimitive:
      return "DrawPrimitive(" + Name(PrimitiveName(a[0]), a[0]) + ", " + n(a[1]) + ", " + n(a[2]) + ")";
    case Call::kDrawIndexedPrimitive:
      return "DrawIndexedPrimitive(" + Name(PrimitiveName(a[0]), a[0]) + ", " + n(a[1]) + ", " + n(a[2]) + ", " +
             n(a[3]) + ", " + n(a[4]) + ")";
    case Call::kLock:
      return "Lock(" + Resource(c) + ", " + n(a[0]) + ", " + n(a[1]) + ", " + Hex(a[2]) + ")";
    // Only textures have a level to show: Unlock(texture#5, 0) against Unlock(vb#3).
    case Call::kUnlock: return "Unlock(" + Resource(c) + (c.kind == 't' ? ", " + n(a[0]) : std::string()) + ")";
    case Call::kGetAdapterCount: return "GetAdapterCount";
    case Call::kGetAdapterModeCount: return "GetAdapterModeCount(" + n(a[0]) + ")";
    case Call::kEnumAdapterModes: return "EnumAdapterModes(" + n(a[0]) + ", " + n(a[1]) + ")";
    case Call::kGetAdapterDisplayMode: return "GetAdapterDisplayMode(" + n(a[0]) + ")";
    // Shares its printed name with the device's own GetDeviceCaps. The two arguments in brackets
    // are what sets the lines apart.
    case Call::kGetAdapterCaps: return "GetDeviceCaps(" + n(a[0]) + ", " + n(a[1]) + ")";
    case Call::kCheckDeviceType:
      return "CheckDeviceType(" + n(a[0]) + ", " + n(a[1]) + ", " + n(a[2]) + ", " + n(a[3]) + ", " + n(a[4]) + ")";
    case Call::kCheckDeviceFormat:
      return "CheckDeviceFormat(" + n(a[0]) + ", " + n(a[1]) + ", " + n(a[2]) + ", " + Hex(a[3]) + ", " + n(a[4]) +
             ", " + Hex(a[5]) + ")";
    case Call::kCheckDeviceMultiSampleType:
      return "CheckDeviceMultiSampleType(" + n(a[0]) + ", " + n(a[1]) + ", " + n(a[2]) + ", " + n(a[3]) + ", " +
             n(a[4]) + ")";
    case Call::kCheckDepthStencilMatch:
      return "CheckDepthStencilMatch(" + n(a[0]) + ", " + n(a[1]) + ", " + n(a[2]) + ", " + n(a[3]) + ", " + n(a[4]) +
             ")";
    // The presentation parameters are added only when the entry has a payload. Without one the
    // line ends after the fourth argument.
    case Call::kCreateDevice: {
      std::string text = "CreateDevice(" + n(a[0]) + ", " + n(a[1]) + ", " + n(a[2]) + ", " + Hex(a[3]);
      if (c.payload != kNoPayload) {
        const D3DPRESENT_PARAMETERS& p = params[c.payload];
        text += ", " + n(p.BackBufferWidth) + "x" + n(p.BackBufferHeight) + " " + n(p.BackBufferFormat) +
                " depth " + n(p.AutoDepthStencilFormat) + " samples " + n(p.MultiSampleType);
      }
      return text + ")";
    }
  }
  // Reached by a call value that no case handles, so such an entry still takes up a line and
  // Texts() stays in step with `calls`.
  return "?";
}

// The result has one string per entry in recording order, so index i here describes calls[i].
std::vector<std::string> CallLog::Texts() const {
  std::vector<std::string> texts;
  texts.reserve(calls.size());
  for (const RecordedCall& c : calls) texts.push_back(Text(c));
  return texts;
}

// Returns copies in recording order. Their payloads still index this log's side lists, so pass
// them to Text() of the same log, and before Clear().
std::vector<RecordedCall> CallLog::Only(Call call) const {
  std::vector<RecordedCall> picked;
  for (const RecordedCall& c : calls)
    if (c.call == call) picked.push_back(c);
  return picked;
}

// The side lists go together with the calls. New entries index them by position, so emptying only
// some would leave leftovers or indices that point at nothing.
void CallLog::Clear() {
  calls.clear();
  matrices.clear();
  materials.clear();
  lights.clear();
  params.clear();
}

}  // namespace d3d8
