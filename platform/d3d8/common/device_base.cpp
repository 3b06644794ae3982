/*
 * Checks Direct3D 8 calls, records their state, tracks device loss and passes the real work on to
 * functions such as ApplyParams, DoClear, DoDraw and DoPresent. Setters write into state_, and
 * many also mark a bit in dirty_. The draw calls read the vertex format, stream and indices back
 * from state_, check them against the buffer sizes and hand DoDraw a DrawRequest. While the device
 * is lost, valid clears and draws are dropped with D3D_OK, and Present and TestCooperativeLevel
 * report the loss until a Reset succeeds.
 */
#include "platform/d3d8/common/device_base.h"

#include <cstring>

namespace d3d8 {

// Returns the bytes of one vertex, or 0 for a refused format, which the callers turn into an
// error. XYZRHW with diffuse and one texture set is 16 + 4 + 8 = 28.
UINT FvfSize(DWORD fvf) {
  UINT size = 0;
  // The mask keeps the whole position type, so formats with blend weights fall to the default.
  switch (fvf & 0x00E) {
    case D3DFVF_XYZ: size = 12; break;
    case D3DFVF_XYZRHW: size = 16; break;
    default: return 0;
  }
  if ((fvf & D3DFVF_XYZRHW) && (fvf & D3DFVF_NORMAL)) return 0;
  if (fvf & D3DFVF_NORMAL) size += 12;
  if (fvf & D3DFVF_DIFFUSE) size += 4;
  if (fvf & D3DFVF_SPECULAR) size += 4;
  UINT sets = (fvf >> 8) & 0xF;
  if (sets > 8) return 0;
  // Only two-component texture coordinates (the format code's default).
  if (fvf & 0xFFFF0000u) return 0;
  return size + sets * 8;
}

DeviceBase::DeviceBase(const D3DPRESENT_PARAMETERS& params, const D3DCAPS8& caps) : params_(params), caps_(caps) {
  SetDefaultState(&state_, params.EnableAutoDepthStencil != FALSE);
  gamma_ = IdentityGammaRamp();
}

DeviceBase::~DeviceBase() { ReleaseBindings(); }

ULONG DeviceBase::Release() {
  // The count is kept in a local because refs_ is gone after the delete.
  ULONG left = --refs_;
  if (left == 0) delete this;
  return left;
}

void DeviceBase::ReleaseBindings() {
  for (auto& texture : state_.texture) Rebind(texture, static_cast<IDirect3DBaseTexture8*>(nullptr));
  Rebind(state_.stream, static_cast<IDirect3DVertexBuffer8*>(nullptr));
  Rebind(state_.indices, static_cast<IDirect3DIndexBuffer8*>(nullptr));
}

// Takes a reference to the new object before giving up the old one, and writes the slot last. A
// null value just unbinds, and binding the same object again changes no count.
template <class T>
void DeviceBase::Rebind(T*& slot, T* value) {
  if (slot == value) return;
  if (value) value->AddRef();
  if (slot) slot->Release();
  slot = value;
}

// >>loss

bool DeviceBase::Lost() {
  // Asking also moves the state on: a present cause gives kLost, and once it has gone kLost
  // becomes kNotReset, not kNone. Both count as lost, so the device stays unusable until Reset.
  bool unavailable = holdLost_ || WindowUnavailable();
  if (unavailable) {
    loss_ = Loss::kLost;
  } else if (loss_ == Loss::kLost) {
    loss_ = Loss::kNotReset;
  }
  return loss_ != Loss::kNone;
}

// With hold the device is lost at once and stays so. Without it only the hold is lifted, and the
// next Lost() gives kNotReset if the window is available.
void DeviceBase::ForceLoss(bool hold) {
  holdLost_ = hold;
  if (hold) loss_ = Loss::kLost;
}

HRESULT DeviceBase::TestCooperativeLevel() {
  if (!Lost()) return D3D_OK;
  // The cause has passed, so the caller may now Reset; while it lasts the answer is
  // D3DERR_DEVICELOST.
  if (loss_ != Loss::kLost) return D3DERR_DEVICENOTRESET;
  WaitWhileLost();
  return D3DERR_DEVICELOST;
}

HRESULT DeviceBase::CheckParams(const D3DPRESENT_PARAMETERS& p) {
  if (p.BackBufferWidth == 0 || p.BackBufferHeight == 0 || p.BackBufferWidth > 16384 || p.BackBufferHeight > 16384)
    return D3DERR_INVALIDCALL;
  switch (p.BackBufferFormat) {
    case D3DFMT_X8R8G8B8:
    case D3DFMT_A8R8G8B8:
    case D3DFMT_R5G6B5:
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5: break;
    default: return D3DERR_INVALIDCALL;
  }
  if (p.EnableAutoDepthStencil) {
    switch (p.AutoDepthStencilFormat) {
      case D3DFMT_D16:
      case D3DFMT_D24X8:
      case D3DFMT_D24S8:
      case D3DFMT_D32: break;
      default: return D3DERR_INVALIDCALL;
    }
  }
  // 0 means no multisampling and sample counts run from 2 to 16, so 1 names nothing.
  if (p.MultiSampleType == 1 || p.MultiSampleType > 16) return D3DERR_INVALIDCALL;
  return D3D_OK;
}

HRESULT DeviceBase::Reset(D3DPRESENT_PARAMETERS* params) {
  if (!params) return D3DERR_INVALIDCALL;
  // Called to refresh loss_. Its answer is not used, because kNotReset also counts as lost and is
  // the very state a Reset must be let through in.
  Lost();
  if (loss_ == Loss::kLost) return D3DERR_DEVICELOST;
  HRESULT hr = CheckParams(*params);
  if (SUCCEEDED(hr)) hr = ApplyParams(*params);
  // Bad parameters put even a working device into kNotReset. params_ still holds the old set, as
  // the new one is stored only after ApplyParams succeeds.
  if (FAILED(hr)) {
    // A failed Reset leaves the device waiting for another one.
    loss_ = Loss::kNotReset;
    return hr;
  }
  params_ = *params;
  // Reset forgets every state; managed resources stay as they are.
  ReleaseBindings();
  // The bindings are released before this, while state_ still holds their pointers; overwriting
  // those first would leak the references.
  SetDefaultState(&state_, params_.EnableAutoDepthStencil != FALSE);
  dirty_ = kDirtyAll;
  inScene_ = false;
  loss_ = Loss::kNone;
  return D3D_OK;
}

// >>frame

HRESULT DeviceBase::Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil) {
  if (count > 0 && !rects) return D3DERR_INVALIDCALL;
  if ((flags & (D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) && !params_.EnableAutoDepthStencil) return D3DERR_INVALIDCALL;
  if (z < 0.0f || z > 1.0f) return D3DERR_INVALIDCALL;
  // Tested after the arguments, so a bad call is reported even on a lost device.
  if (Lost()) return D3D_OK;
  DoClear(count, rects, flags, color, z, stencil);
  return D3D_OK;
}

HRESULT DeviceBase::BeginScene() {
  // inScene_ only checks that the calls pair up: a second BeginScene or a stray EndScene fails. A
  // successful Reset also ends an open scene.
  if (inScene_) return D3DERR_INVALIDCALL;
  inScene_ = true;
  return D3D_OK;
}

HRESULT DeviceBase::EndScene() {
  if (!inScene_) return D3DERR_INVALIDCALL;
  inScene_ = false;
  return D3D_OK;
}

HRESULT DeviceBase::Present(const RECT*, const RECT*, HWND, const void*) {
  if (Lost()) return D3DERR_DEVICELOST;
  return DoPresent();
}

// The answer is built from params_ as the whole back buffer, so it follows a successful Reset to
// the new size.
HRESULT DeviceBase::GetViewport(D3DVIEWPORT8* viewport) {
  if (!viewport) return D3DERR_INVALIDCALL;
  *viewport = D3DVIEWPORT8{0, 0, params_.BackBufferWidth, params_.BackBufferHeight, 0.0f, 1.0f};
  return D3D_OK;
}

HRESULT DeviceBase::GetDeviceCaps(D3DCAPS8* caps) {
  if (!caps) return D3DERR_INVALIDCALL;
  *caps = caps_;
  return D3D_OK;
}

// >>state

HRESULT DeviceBase::SetRenderState(D3DRENDERSTATETYPE state, DWORD value) {
  // The state number indexes an array, so it is bounded first. The value is stored unchecked, and
  // setting the same one again leaves dirty_ alone.
  if (state >= kRenderStateCount) return D3DERR_INVALIDCALL;
  if (state_.render[state] != value) {
    state_.render[state] = value;
    dirty_ |= kDirtyRender;
  }
  return D3D_OK;
}

HRESULT DeviceBase::GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) {
  if (state >= kRenderStateCount || !value) return D3DERR_INVALIDCALL;
  *value = state_.render[state];
  return D3D_OK;
}

HRESULT DeviceBase::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) {
  if (stage >= kStageCount || type >= kStageStateCount) return D3DERR_INVALIDCALL;
  if (state_.stage[stage][type] != value) {
    state_.stage[stage][type] = value;
    dirty_ |= kDirtyStages;
  }
  return D3D_OK;
}

HRESULT DeviceBase::GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value) {
  if (stage >= kStageCount || type >= kStageStateCount || !value) return D3DERR_INVALIDCALL;
  *value = state_.stage[stage][type];
  return D3D_OK;
}

HRESULT DeviceBase::SetTexture(DWORD stage, IDirect3DBaseTexture8* texture) {
  if (stage >= kStageCount) return D3DERR_INVALIDCALL;
  // A texture CommonOf finds nothing for is refused; null skips the test and unbinds the stage.
  if (texture && !CommonOf(texture)) return D3DERR_INVALIDCALL;
  if (state_.texture[stage] != texture) {
    Rebind(state_.texture[stage], texture);
    dirty_ |= kDirtyTextures;
  }
  return D3D_OK;
}

HRESULT DeviceBase::SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) {
  if (!matrix) return D3DERR_INVALIDCALL;
  D3DMATRIX* target = nullptr;
  std::uint32_t bit = 0;
  switch (state) {
    case D3DTS_WORLD:
      target = &state_.world;
      bit = kDirtyWorld;
      break;
    case D3DTS_VIEW:
      target = &state_.view;
      bit = kDirtyView;
      break;
    case D3DTS_PROJECTION:
      target = &state_.projection;
      bit = kDirtyProjection;
      break;
    default: return D3DERR_INVALIDCALL;
  }
  // Bytes are compared, not floats: 0.0 against -0.0 counts as a change, which costs only a
  // needless dirty bit.
  if (std::memcmp(target, matrix, sizeof(D3DMATRIX)) != 0) {
    *target = *matrix;
    dirty_ |= bit;
  }
  return D3D_OK;
}

HRESULT DeviceBase::GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) {
  if (!matrix) return D3DERR_INVALIDCALL;
  switch (state) {
    case D3DTS_WORLD: *matrix = state_.world; return D3D_OK;
    case D3DTS_VIEW: *matrix = state_.view; return D3D_OK;
    case D3DTS_PROJECTION: *matrix = state_.projection; return D3D_OK;
    default: return D3DERR_INVALIDCALL;
  }
}

HRESULT DeviceBase::SetMaterial(const D3DMATERIAL8* material) {
  if (!material) return D3DERR_INVALIDCALL;
  state_.material = *material;
  dirty_ |= kDirtyMaterial;
  return D3D_OK;
}

HRESULT DeviceBase::SetLight(DWORD index, const D3DLIGHT8* light) {
  if (index >= kLightCount || !light) return D3DERR_INVALIDCALL;
  if (light->Type != D3DLIGHT_POINT && light->Type != D3DLIGHT_SPOT && light->Type != D3DLIGHT_DIRECTIONAL)
    return D3DERR_INVALIDCALL;
  state_.lights[index].light = *light;
  // Defining a light does not switch it on; its enabled flag stays as it was.
  state_.lights[index].defined = true;
  dirty_ |= kDirtyLights;
  return D3D_OK;
}

HRESULT DeviceBase::LightEnable(DWORD index, BOOL enable) {
  if (index >= kLightCount) return D3DERR_INVALIDCALL;
  LightSlot& slot = state_.lights[index];
  // This runs for a disabling call too, so the slot counts as defined from then on.
  if (!slot.defined) {
    // Enabling a light that was never set gives the default white
    // directional light pointing along +Z.
    slot.light = D3DLIGHT8{};
    slot.light.Type = D3DLIGHT_DIRECTIONAL;
    slot.light.Diffuse = D3DCOLORVALUE{1.0f, 1.0f, 1.0f, 0.0f};
    slot.light.Direction = D3DVECTOR{0.0f, 0.0f, 1.0f};
    slot.defined = true;
  }
  slot.enabled = enable != FALSE;
  dirty_ |= kDirtyLights;
  return D3D_OK;
}

void DeviceBase::SetGammaRamp(DWORD, const D3DGAMMARAMP* ramp) {
  if (!ramp) return;
  // Stored before DoGammaRamp, which is given no argument, and kept for GetGammaRamp.
  gamma_ = *ramp;
  DoGammaRamp();
}

void DeviceBase::GetGammaRamp(D3DGAMMARAMP* ramp) {
  if (ramp) *ramp = gamma_;
}

// >>resources

bool DeviceBase::TextureFormatSupported(D3DFORMAT format) {
  FormatInfo info;
  return DescribeFormat(format, &info) && format != D3DFMT_R8G8B8;
}

HRESULT DeviceBase::CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                  IDirect3DTexture8** texture) {
  // TextureAnswer can refuse before the other checks, even the one for a null out pointer, which
  // is why texture is tested before it is cleared.
  if (const HRESULT answer = TextureAnswer(width, height, format); FAILED(answer)) {
    if (texture) *texture = nullptr;
    return answer;
  }
  if (!texture) return D3DERR_INVALIDCALL;
  *texture = nullptr;
  if (width == 0 || height == 0 || usage != 0 || pool != D3DPOOL_MANAGED) return D3DERR_INVALIDCALL;
  if (width > caps_.MaxTextureWidth || height > caps_.MaxTextureHeight) return D3DERR_INVALIDCALL;
  if (!TextureFormatSupported(format)) return D3DERR_INVALIDCALL;
  // DXT stores blocks of 4 by 4, and the OR tests both sides at once: 6 by 8 gives 14, which has a
  // low bit set and is refused, while 8 by 4 gives 12 and passes.
  if (IsDxtFormat(format) && ((width | height) & 3)) return D3DERR_INVALIDCALL;
  auto* created = new MemoryTexture(width, height, levels, usage, format, pool);
  // The same counter numbers textures, vertex buffers and index buffers.
  created->common.serial = nextSerial_++;
  created->common.observer = Observer();
  *texture = created;
  return D3D_OK;
}

HRESULT DeviceBase::CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                                       IDirect3DVertexBuffer8** buffer) {
  if (!buffer) return D3DERR_INVALIDCALL;
  *buffer = nullptr;
  if (length == 0 || pool != D3DPOOL_MANAGED) return D3DERR_INVALIDCALL;
  auto* created = new MemoryVertexBuffer(length, usage, fvf, pool);
  created->common.serial = nextSerial_++;
  created->common.observer = Observer();
  *buffer = created;
  return D3D_OK;
}

HRESULT DeviceBase::CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                      IDirect3DIndexBuffer8** buffer) {
  if (!buffer) return D3DERR_INVALIDCALL;
  *buffer = nullptr;
  if (length == 0 || pool != D3DPOOL_MANAGED) return D3DERR_INVALIDCALL;
  if (format != D3DFMT_INDEX16 && format != D3DFMT_INDEX32) return D3DERR_INVALIDCALL;
  auto* created = new MemoryIndexBuffer(length, usage, format, pool);
  created->common.serial = nextSerial_++;
  created->common.observer = Observer();
  *buffer = created;
  return D3D_OK;
}

// >>geometry

HRESULT DeviceBase::SetVertexShader(DWORD fvf) {
  if (FvfSize(fvf) == 0) return D3DERR_INVALIDCALL;
  state_.vertexShader = fvf;
  return D3D_OK;
}

HRESULT DeviceBase::SetStreamSource(UINT stream, IDirect3DVertexBuffer8* buffer, UINT stride) {
  if (stream != 0) return D3DERR_INVALIDCALL;
  // This check is what lets the draw calls static_cast the stream. The stride is left to them, as
  // the vertex format may be set after it.
  if (buffer && !dynamic_cast<MemoryVertexBuffer*>(buffer)) return D3DERR_INVALIDCALL;
  Rebind(state_.stream, buffer);
  state_.streamStride = stride;
  return D3D_OK;
}

HRESULT DeviceBase::SetIndices(IDirect3DIndexBuffer8* buffer, UINT baseVertexIndex) {
  if (buffer && !dynamic_cast<MemoryIndexBuffer*>(buffer)) return D3DERR_INVALIDCALL;
  Rebind(state_.indices, buffer);
  state_.baseVertexIndex = baseVertexIndex;
  return D3D_OK;
}

namespace {

// Vertices (or indices) that `count` primitives of `type` use; 0 for a type
// we do not draw.
UINT ElementsFor(D3DPRIMITIVETYPE type, UINT count) {
  // Two triangles take 6 elements as a list but 4 as a strip or fan. Callers refuse counts above
  // 0x1000000, so count * 3 fits 32 bits in any draw that goes ahead.
  switch (type) {
    case D3DPT_TRIANGLELIST: return count * 3;
    case D3DPT_TRIANGLESTRIP: return count + 2;
    case D3DPT_TRIANGLEFAN: return count + 2;
    default: return 0;
  }
}

}  // namespace

HRESULT DeviceBase::Draw(const DrawRequest& request) {
  if (Lost()) return D3D_OK;
  DoDraw(request);
  return D3D_OK;
}

HRESULT DeviceBase::DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount) {
  UINT elements = ElementsFor(type, primitiveCount);
  UINT size = FvfSize(state_.vertexShader);
  auto* stream = static_cast<MemoryVertexBuffer*>(state_.stream);
  // The zero count needs its own test, since a strip of 0 primitives would still give 2 elements.
  if (primitiveCount == 0 || primitiveCount > 0x1000000 || elements == 0 || !stream || size == 0 ||
      state_.streamStride < size)
    return D3DERR_INVALIDCALL;
  // The last vertex read must lie inside the buffer.
  std::uint64_t end = std::uint64_t(startVertex + std::uint64_t(elements) - 1) * state_.streamStride + size;
  // The last vertex needs its own bytes but not a full stride: one triangle from vertex 2, with
  // 20-byte vertices at stride 24, ends at 4 * 24 + 20 = 116. The sum is 64-bit, so a huge
  // startVertex cannot wrap past the check.
  if (end > stream->Length()) return D3DERR_INVALIDCALL;
  return Draw(DrawRequest{type, primitiveCount, elements, startVertex, 0, false, stream, nullptr});
}

HRESULT DeviceBase::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, UINT, UINT, UINT startIndex, UINT primitiveCount) {
  UINT elements = ElementsFor(type, primitiveCount);
  UINT size = FvfSize(state_.vertexShader);
  auto* stream = static_cast<MemoryVertexBuffer*>(state_.stream);
  auto* indices = static_cast<MemoryIndexBuffer*>(state_.indices);
  if (primitiveCount == 0 || primitiveCount > 0x1000000 || elements == 0 || !stream || !indices || size == 0 ||
      state_.streamStride < size)
    return D3DERR_INVALIDCALL;
  // Comes before MaxIndexIn is given the same range, and adds in 64 bits so that a large
  // startIndex cannot wrap.
  if (std::uint64_t(startIndex) + elements > indices->IndexCount()) return D3DERR_INVALIDCALL;
  // Every index must name a vertex inside the buffer, or GL would read past it.
  std::uint64_t vertices = stream->Length() < size ? 0 : (stream->Length() - size) / state_.streamStride + 1;
  // The whole buffer's largest index is cached; only when it is out of
  // range is the drawn part looked at one index at a time.
  if (std::uint64_t(indices->MaxIndex()) + state_.baseVertexIndex >= vertices &&
      std::uint64_t(indices->MaxIndexIn(startIndex, elements)) + state_.baseVertexIndex >= vertices)
    return D3DERR_INVALIDCALL;
  // Here each index plus the base is below the number of vertices that fit. A buffer of 116 bytes
  // with 20-byte vertices at stride 24 holds (116 - 20) / 24 + 1 = 5, so with a base of 2 the
  // largest index allowed is 2.
  return Draw(DrawRequest{type, primitiveCount, elements, state_.baseVertexIndex, startIndex, true, stream, indices});
}

}  // namespace d3d8
