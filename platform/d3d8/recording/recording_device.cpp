#include "platform/d3d8/recording/recording_device.h"

#include "platform/d3d8/test_hooks.h"

#include <algorithm>
#include <cstring>

namespace d3d8 {

namespace {

DWORD Bits(float value) {
  DWORD bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

template <class T>
void Name(RecordedCall& c, T* resource, char kind) {
  if (!resource) return;
  c.kind = kind;
  c.resource = resource->common.serial;
}

}  // namespace

// >>device

RecordingDevice::RecordingDevice(const D3DPRESENT_PARAMETERS& params, const D3DCAPS8& caps,
                                 const AdapterDescription& adapter)
    : DeviceBase(params, caps), textureFormats_(adapter.textureFormats) {}

bool RecordingDevice::TextureFormatSupported(D3DFORMAT format) {
  return DeviceBase::TextureFormatSupported(format) &&
         std::find(textureFormats_.begin(), textureFormats_.end(), format) != textureFormats_.end();
}

HRESULT RecordingDevice::TestCooperativeLevel() {
  RecordedCall& c = log_->Add(Call::kTestCooperativeLevel);
  return c.result = DeviceBase::TestCooperativeLevel();
}

HRESULT RecordingDevice::Reset(D3DPRESENT_PARAMETERS* params) {
  RecordedCall& c = log_->Add(Call::kReset);
  if (params) {
    c.payload = static_cast<UINT>(log_->params.size());
    log_->params.push_back(*params);
  }
  HRESULT hr = DeviceBase::Reset(params);
  log_->calls.back().result = hr;
  return hr;
}

HRESULT RecordingDevice::Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z,
                               DWORD stencil) {
  RecordedCall& c = log_->Add(Call::kClear);
  c.arg[0] = count;
  c.arg[1] = flags;
  c.arg[2] = color;
  c.arg[3] = Bits(z);
  c.arg[4] = stencil;
  return c.result = DeviceBase::Clear(count, rects, flags, color, z, stencil);
}

HRESULT RecordingDevice::BeginScene() {
  RecordedCall& c = log_->Add(Call::kBeginScene);
  return c.result = DeviceBase::BeginScene();
}

HRESULT RecordingDevice::EndScene() {
  RecordedCall& c = log_->Add(Call::kEndScene);
  return c.result = DeviceBase::EndScene();
}

HRESULT RecordingDevice::Present(const RECT* source, const RECT* dest, HWND overrideWindow, const void* dirty) {
  RecordedCall& c = log_->Add(Call::kPresent);
  return c.result = DeviceBase::Present(source, dest, overrideWindow, dirty);
}

HRESULT RecordingDevice::GetViewport(D3DVIEWPORT8* viewport) {
  RecordedCall& c = log_->Add(Call::kGetViewport);
  return c.result = DeviceBase::GetViewport(viewport);
}

HRESULT RecordingDevice::GetDeviceCaps(D3DCAPS8* caps) {
  RecordedCall& c = log_->Add(Call::kGetDeviceCaps);
  return c.result = DeviceBase::GetDeviceCaps(caps);
}

HRESULT RecordingDevice::SetRenderState(D3DRENDERSTATETYPE state, DWORD value) {
  RecordedCall& c = log_->Add(Call::kSetRenderState);
  c.arg[0] = state;
  c.arg[1] = value;
  return c.result = DeviceBase::SetRenderState(state, value);
}

HRESULT RecordingDevice::GetRenderState(D3DRENDERSTATETYPE state, DWORD* value) {
  RecordedCall& c = log_->Add(Call::kGetRenderState);
  c.arg[0] = state;
  return c.result = DeviceBase::GetRenderState(state, value);
}

HRESULT RecordingDevice::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) {
  RecordedCall& c = log_->Add(Call::kSetTextureStageState);
  c.arg[0] = stage;
  c.arg[1] = type;
  c.arg[2] = value;
  return c.result = DeviceBase::SetTextureStageState(stage, type, value);
}

HRESULT RecordingDevice::GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value) {
  RecordedCall& c = log_->Add(Call::kGetTextureStageState);
  c.arg[0] = stage;
  c.arg[1] = type;
  return c.result = DeviceBase::GetTextureStageState(stage, type, value);
}

HRESULT RecordingDevice::SetTexture(DWORD stage, IDirect3DBaseTexture8* texture) {
  RecordedCall& c = log_->Add(Call::kSetTexture);
  c.arg[0] = stage;
  if (ResourceCommon* common = texture ? CommonOf(texture) : nullptr) {
    c.kind = 't';
    c.resource = common->serial;
  }
  return c.result = DeviceBase::SetTexture(stage, texture);
}

HRESULT RecordingDevice::SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) {
  RecordedCall& c = log_->Add(Call::kSetTransform);
  c.arg[0] = state;
  if (matrix) {
    c.payload = static_cast<UINT>(log_->matrices.size());
    log_->matrices.push_back(*matrix);
  }
  return c.result = DeviceBase::SetTransform(state, matrix);
}

HRESULT RecordingDevice::GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) {
  RecordedCall& c = log_->Add(Call::kGetTransform);
  c.arg[0] = state;
  return c.result = DeviceBase::GetTransform(state, matrix);
}

HRESULT RecordingDevice::SetMaterial(const D3DMATERIAL8* material) {
  RecordedCall& c = log_->Add(Call::kSetMaterial);
  if (material) {
    c.payload = static_cast<UINT>(log_->materials.size());
    log_->materials.push_back(*material);
  }
  return c.result = DeviceBase::SetMaterial(material);
}

HRESULT RecordingDevice::SetLight(DWORD index, const D3DLIGHT8* light) {
  RecordedCall& c = log_->Add(Call::kSetLight);
  c.arg[0] = index;
  if (light) {
    c.payload = static_cast<UINT>(log_->lights.size());
    log_->lights.push_back(*light);
  }
  return c.result = DeviceBase::SetLight(index, light);
}

HRESULT RecordingDevice::LightEnable(DWORD index, BOOL enable) {
  RecordedCall& c = log_->Add(Call::kLightEnable);
  c.arg[0] = index;
  c.arg[1] = static_cast<DWORD>(enable);
  return c.result = DeviceBase::LightEnable(index, enable);
}

void RecordingDevice::SetGammaRamp(DWORD flags, const D3DGAMMARAMP* ramp) {
  log_->Add(Call::kSetGammaRamp).arg[0] = flags;
  DeviceBase::SetGammaRamp(flags, ramp);
}

void RecordingDevice::GetGammaRamp(D3DGAMMARAMP* ramp) {
  log_->Add(Call::kGetGammaRamp);
  DeviceBase::GetGammaRamp(ramp);
}

HRESULT RecordingDevice::CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                                       D3DPOOL pool, IDirect3DTexture8** texture) {
  RecordedCall& c = log_->Add(Call::kCreateTexture);
  c.arg[0] = width;
  c.arg[1] = height;
  c.arg[2] = levels;
  c.arg[3] = usage;
  c.arg[4] = format;
  c.arg[5] = pool;
  HRESULT hr = textureAnswer ? textureAnswer(width, height, format) : D3D_OK;
  if (SUCCEEDED(hr)) {
    hr = DeviceBase::CreateTexture(width, height, levels, usage, format, pool, texture);
  } else if (texture) {
    *texture = nullptr;
  }
  RecordedCall& done = log_->calls.back();
  done.result = hr;
  if (SUCCEEDED(hr)) Name(done, static_cast<MemoryTexture*>(*texture), 't');
  return hr;
}

HRESULT RecordingDevice::CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                                            IDirect3DVertexBuffer8** buffer) {
  RecordedCall& c = log_->Add(Call::kCreateVertexBuffer);
  c.arg[0] = length;
  c.arg[1] = usage;
  c.arg[2] = fvf;
  c.arg[3] = pool;
  HRESULT hr = DeviceBase::CreateVertexBuffer(length, usage, fvf, pool, buffer);
  c.result = hr;
  if (SUCCEEDED(hr)) Name(c, static_cast<MemoryVertexBuffer*>(*buffer), 'v');
  return hr;
}

HRESULT RecordingDevice::CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                           IDirect3DIndexBuffer8** buffer) {
  RecordedCall& c = log_->Add(Call::kCreateIndexBuffer);
  c.arg[0] = length;
  c.arg[1] = usage;
  c.arg[2] = format;
  c.arg[3] = pool;
  HRESULT hr = DeviceBase::CreateIndexBuffer(length, usage, format, pool, buffer);
  c.result = hr;
  if (SUCCEEDED(hr)) Name(c, static_cast<MemoryIndexBuffer*>(*buffer), 'i');
  return hr;
}

HRESULT RecordingDevice::SetVertexShader(DWORD fvf) {
  RecordedCall& c = log_->Add(Call::kSetVertexShader);
  c.arg[0] = fvf;
  return c.result = DeviceBase::SetVertexShader(fvf);
}

HRESULT RecordingDevice::SetStreamSource(UINT stream, IDirect3DVertexBuffer8* buffer, UINT stride) {
  RecordedCall& c = log_->Add(Call::kSetStreamSource);
  c.arg[0] = stream;
  c.arg[1] = stride;
  Name(c, dynamic_cast<MemoryVertexBuffer*>(buffer), 'v');
  return c.result = DeviceBase::SetStreamSource(stream, buffer, stride);
}

HRESULT RecordingDevice::SetIndices(IDirect3DIndexBuffer8* buffer, UINT baseVertexIndex) {
  RecordedCall& c = log_->Add(Call::kSetIndices);
  c.arg[0] = baseVertexIndex;
  Name(c, dynamic_cast<MemoryIndexBuffer*>(buffer), 'i');
  return c.result = DeviceBase::SetIndices(buffer, baseVertexIndex);
}

HRESULT RecordingDevice::DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount) {
  RecordedCall& c = log_->Add(Call::kDrawPrimitive);
  c.arg[0] = type;
  c.arg[1] = startVertex;
  c.arg[2] = primitiveCount;
  return c.result = DeviceBase::DrawPrimitive(type, startVertex, primitiveCount);
}

HRESULT RecordingDevice::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, UINT minIndex, UINT numVertices,
                                              UINT startIndex, UINT primitiveCount) {
  RecordedCall& c = log_->Add(Call::kDrawIndexedPrimitive);
  c.arg[0] = type;
  c.arg[1] = minIndex;
  c.arg[2] = numVertices;
  c.arg[3] = startIndex;
  c.arg[4] = primitiveCount;
  return c.result = DeviceBase::DrawIndexedPrimitive(type, minIndex, numVertices, startIndex, primitiveCount);
}

bool RecordingDevice::ReadFrame(std::vector<std::uint8_t>* rgb, UINT* width, UINT* height) {
  *width = params_.BackBufferWidth;
  *height = params_.BackBufferHeight;
  rgb->resize(std::size_t(*width) * *height * 3);
  for (std::size_t i = 0; i < rgb->size(); i += 3) {
    (*rgb)[i] = std::uint8_t(clearColor_ >> 16);
    (*rgb)[i + 1] = std::uint8_t(clearColor_ >> 8);
    (*rgb)[i + 2] = std::uint8_t(clearColor_);
  }
  return true;
}

RecordingDevice* AsRecording(IDirect3DDevice8* device) { return dynamic_cast<RecordingDevice*>(device); }

// >>object

AdapterDescription FakeAdapter(std::vector<D3DDISPLAYMODE> modes, bool dxt) {
  AdapterDescription a;
  for (const D3DDISPLAYMODE& m : modes)
    if (std::find(a.displayFormats.begin(), a.displayFormats.end(), m.Format) == a.displayFormats.end())
      a.displayFormats.push_back(m.Format);
  a.modes = std::move(modes);
  if (!a.modes.empty()) a.desktop = a.modes.back();
  a.caps = TypicalCaps();
  a.depthFormats = {D3DFMT_D16, D3DFMT_D24X8, D3DFMT_D32};
  a.textureFormats = PlainTextureFormats();
  if (dxt) {
    std::vector<D3DFORMAT> compressed = DxtTextureFormats();
    a.textureFormats.insert(a.textureFormats.end(), compressed.begin(), compressed.end());
  }
  return a;
}

RecordingSetup::RecordingSetup() {
  std::vector<D3DDISPLAYMODE> modes;
  for (D3DFORMAT format : {D3DFMT_X8R8G8B8, D3DFMT_R5G6B5})
    for (auto [w, h] : {std::pair<UINT, UINT>{640, 480}, {800, 600}, {1024, 768}}) modes.push_back({w, h, 60, format});
  AdapterDescription a = FakeAdapter(modes);
  a.desktop = {1024, 768, 60, D3DFMT_X8R8G8B8};
  a.sampleCounts = {2, 4};
  adapters.push_back(a);
}

RecordingDirect3D::RecordingDirect3D(RecordingSetup setup)
    : Direct3DBase(std::move(setup.adapters)), createAnswer_(std::move(setup.createAnswer)) {}

RecordingDirect3D::~RecordingDirect3D() {
  if (last_) last_->Release();
}

UINT RecordingDirect3D::GetAdapterCount() {
  log_.Add(Call::kGetAdapterCount);
  return Direct3DBase::GetAdapterCount();
}

UINT RecordingDirect3D::GetAdapterModeCount(UINT adapter) {
  log_.Add(Call::kGetAdapterModeCount).arg[0] = adapter;
  return Direct3DBase::GetAdapterModeCount(adapter);
}

HRESULT RecordingDirect3D::EnumAdapterModes(UINT adapter, UINT mode, D3DDISPLAYMODE* out) {
  RecordedCall& c = log_.Add(Call::kEnumAdapterModes);
  c.arg[0] = adapter;
  c.arg[1] = mode;
  return c.result = Direct3DBase::EnumAdapterModes(adapter, mode, out);
}

HRESULT RecordingDirect3D::GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* out) {
  RecordedCall& c = log_.Add(Call::kGetAdapterDisplayMode);
  c.arg[0] = adapter;
  return c.result = Direct3DBase::GetAdapterDisplayMode(adapter, out);
}

HRESULT RecordingDirect3D::GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS8* caps) {
  RecordedCall& c = log_.Add(Call::kGetAdapterCaps);
  c.arg[0] = adapter;
  c.arg[1] = type;
  return c.result = Direct3DBase::GetDeviceCaps(adapter, type, caps);
}

HRESULT RecordingDirect3D::CheckDeviceType(UINT adapter, D3DDEVTYPE type, D3DFORMAT displayFormat,
                                           D3DFORMAT backBufferFormat, BOOL windowed) {
  RecordedCall& c = log_.Add(Call::kCheckDeviceType);
  c.arg[0] = adapter;
  c.arg[1] = type;
  c.arg[2] = displayFormat;
  c.arg[3] = backBufferFormat;
  c.arg[4] = static_cast<DWORD>(windowed);
  return c.result = Direct3DBase::CheckDeviceType(adapter, type, displayFormat, backBufferFormat, windowed);
}

HRESULT RecordingDirect3D::CheckDeviceFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, DWORD usage,
                                             D3DRESOURCETYPE resourceType, D3DFORMAT checkFormat) {
  RecordedCall& c = log_.Add(Call::kCheckDeviceFormat);
  c.arg[0] = adapter;
  c.arg[1] = type;
  c.arg[2] = adapterFormat;
  c.arg[3] = usage;
  c.arg[4] = resourceType;
  c.arg[5] = checkFormat;
  return c.result = Direct3DBase::CheckDeviceFormat(adapter, type, adapterFormat, usage, resourceType, checkFormat);
}

HRESULT RecordingDirect3D::CheckDeviceMultiSampleType(UINT adapter, D3DDEVTYPE type, D3DFORMAT surfaceFormat,
                                                      BOOL windowed, D3DMULTISAMPLE_TYPE multiSampleType) {
  RecordedCall& c = log_.Add(Call::kCheckDeviceMultiSampleType);
  c.arg[0] = adapter;
  c.arg[1] = type;
  c.arg[2] = surfaceFormat;
  c.arg[3] = static_cast<DWORD>(windowed);
  c.arg[4] = multiSampleType;
  return c.result = Direct3DBase::CheckDeviceMultiSampleType(adapter, type, surfaceFormat, windowed, multiSampleType);
}

HRESULT RecordingDirect3D::CheckDepthStencilMatch(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat,
                                                  D3DFORMAT renderTargetFormat, D3DFORMAT depthStencilFormat) {
  RecordedCall& c = log_.Add(Call::kCheckDepthStencilMatch);
  c.arg[0] = adapter;
  c.arg[1] = type;
  c.arg[2] = adapterFormat;
  c.arg[3] = renderTargetFormat;
  c.arg[4] = depthStencilFormat;
  return c.result =
             Direct3DBase::CheckDepthStencilMatch(adapter, type, adapterFormat, renderTargetFormat, depthStencilFormat);
}

HRESULT RecordingDirect3D::CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focusWindow, DWORD behaviorFlags,
                                        D3DPRESENT_PARAMETERS* params, IDirect3DDevice8** device) {
  RecordedCall& c = log_.Add(Call::kCreateDevice);
  c.arg[0] = adapter;
  c.arg[1] = type;
  c.arg[2] = static_cast<DWORD>(focusWindow);
  c.arg[3] = behaviorFlags;
  if (params) {
    c.payload = static_cast<UINT>(log_.params.size());
    log_.params.push_back(*params);
  }
  HRESULT hr = device ? CheckCreation(adapter, type, params) : D3DERR_INVALIDCALL;
  if (SUCCEEDED(hr) && createAnswer_) hr = createAnswer_(*params, behaviorFlags);
  auto* made = SUCCEEDED(hr) ? new RecordingDevice(*params, adapters_[adapter].caps, adapters_[adapter]) : nullptr;
  if (made) {
    made->AddRef();  // the object's own reference, so tests can look after the code under test let go
    if (last_) last_->Release();
    last_ = made;
  }
  if (device) *device = made;
  log_.calls.back().result = hr;
  return hr;
}

// >>factory

ScopedRecordingDirect3D::ScopedRecordingDirect3D(RecordingSetup setup)
    : object(new RecordingDirect3D(std::move(setup))) {
  RecordingDirect3D* shared = object;
  previous_ = SetDirect3DFactory([shared](UINT) -> IDirect3D8* {
    shared->AddRef();
    return shared;
  });
}

ScopedRecordingDirect3D::~ScopedRecordingDirect3D() {
  SetDirect3DFactory(std::move(previous_));
  object->Release();
}

}  // namespace d3d8
