// The recording Direct3D 8 device and object for unit tests. They behave
// like the real ones in everything but pictures: states start at Direct3D
// 8's defaults and read back what was set, resources are real (Lock hands
// out memory that keeps what was written), Reset brings the defaults back,
// and the device can be made lost. Every call, with its arguments and its
// result, lands in a CallLog.
//
//   d3d8::RecordingSetup setup;                       // one typical adapter
//   setup.adapters[0].modes = {{640, 480, 60, D3DFMT_R5G6B5}};
//   d3d8::ScopedRecordingDirect3D scoped(setup);      // Direct3DCreate8 hands it out
//   ... code under test calls Direct3DCreate8 and CreateDevice ...
//   scoped.object->Log().Texts(); scoped.object->LastDevice()->Log().Texts();
#pragma once

#include "platform/d3d8/common/device_base.h"
#include "platform/d3d8/common/direct3d_base.h"
#include "platform/d3d8/common/frame_source.h"
#include "platform/d3d8/recording/call_log.h"

#include <functional>
#include <memory>

namespace d3d8 {

class RecordingDevice final : public DeviceBase, public FrameSource {
 public:
  RecordingDevice(const D3DPRESENT_PARAMETERS& params, const D3DCAPS8& caps, const AdapterDescription& adapter);

  CallLog& Log() { return *log_; }
  UINT PresentCount() const { return presents_; }
  // Decides CreateTexture's answer before the usual checks, e.g. to refuse
  // big textures with D3DERR_OUTOFVIDEOMEMORY; D3D_OK goes on as usual.
  std::function<HRESULT(UINT width, UINT height, D3DFORMAT format)> textureAnswer;

  OCELOFT_D3D8_DEVICE_OPERATIONS(OCELOFT_D3D8_OVERRIDE)

  // A frame of the back buffer's size in the colour last cleared to.
  bool ReadFrame(std::vector<std::uint8_t>* rgb, UINT* width, UINT* height) override;

 protected:
  void DoClear(DWORD, const D3DRECT*, DWORD flags, D3DCOLOR color, float, DWORD) override {
    if (flags & D3DCLEAR_TARGET) clearColor_ = color;
  }
  std::shared_ptr<ResourceObserver> Observer() override { return log_; }
  bool TextureFormatSupported(D3DFORMAT format) override;
  HRESULT TextureAnswer(UINT width, UINT height, D3DFORMAT format) override {
    return textureAnswer ? textureAnswer(width, height, format) : D3D_OK;
  }
  HRESULT DoPresent() override {
    ++presents_;
    return D3D_OK;
  }

 private:
  std::shared_ptr<CallLog> log_ = std::make_shared<CallLog>();
  std::vector<D3DFORMAT> textureFormats_;
  UINT presents_ = 0;
  D3DCOLOR clearColor_ = 0;
};

// What the recording object pretends the machine has.
struct RecordingSetup {
  RecordingSetup();  // one adapter: 640x480 to 1024x768 in X8R8G8B8 and R5G6B5, DXT, 2 and 4 samples

  std::vector<AdapterDescription> adapters;
  // Decides CreateDevice's answer before the usual checks (e.g. refuse a
  // mode to reach a fallback); D3D_OK goes on as usual.
  std::function<HRESULT(const D3DPRESENT_PARAMETERS& params, DWORD behaviorFlags)> createAnswer;
};

// An adapter description with the given modes; the display formats are
// the modes' formats, depth D16, D24X8 and D32, no multisampling.
AdapterDescription FakeAdapter(std::vector<D3DDISPLAYMODE> modes, bool dxt = true);

class RecordingDirect3D final : public Direct3DBase {
 public:
  explicit RecordingDirect3D(RecordingSetup setup);

  CallLog& Log() { return log_; }
  // The device made last (the object keeps a reference), or null.
  RecordingDevice* LastDevice() { return last_; }

  UINT GetAdapterCount() override;
  UINT GetAdapterModeCount(UINT adapter) override;
  HRESULT EnumAdapterModes(UINT adapter, UINT mode, D3DDISPLAYMODE* out) override;
  HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* out) override;
  HRESULT GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS8* caps) override;
  HRESULT CheckDeviceType(UINT adapter, D3DDEVTYPE type, D3DFORMAT displayFormat, D3DFORMAT backBufferFormat,
                          BOOL windowed) override;
  HRESULT CheckDeviceFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, DWORD usage,
                            D3DRESOURCETYPE resourceType, D3DFORMAT checkFormat) override;
  HRESULT CheckDeviceMultiSampleType(UINT adapter, D3DDEVTYPE type, D3DFORMAT surfaceFormat, BOOL windowed,
                                     D3DMULTISAMPLE_TYPE multiSampleType) override;
  HRESULT CheckDepthStencilMatch(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, D3DFORMAT renderTargetFormat,
                                 D3DFORMAT depthStencilFormat) override;
  HRESULT CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focusWindow, DWORD behaviorFlags,
                       D3DPRESENT_PARAMETERS* params, IDirect3DDevice8** device) override;

 protected:
  ~RecordingDirect3D() override;

 private:
  CallLog log_;
  std::function<HRESULT(const D3DPRESENT_PARAMETERS&, DWORD)> createAnswer_;
  RecordingDevice* last_ = nullptr;
};

// The recording device behind an interface pointer, or null for another kind.
RecordingDevice* AsRecording(IDirect3DDevice8* device);

// While alive, Direct3DCreate8 hands out `object` (one new reference per
// call); the previous factory comes back afterwards. `object` itself is
// kept alive by the guard, so tests can read its log after the code under
// test released it.
class ScopedRecordingDirect3D {
 public:
  explicit ScopedRecordingDirect3D(RecordingSetup setup = RecordingSetup());
  ~ScopedRecordingDirect3D();
  ScopedRecordingDirect3D(const ScopedRecordingDirect3D&) = delete;
  ScopedRecordingDirect3D& operator=(const ScopedRecordingDirect3D&) = delete;

  RecordingDirect3D* object;

 private:
  std::function<IDirect3D8*(UINT)> previous_;
};

}  // namespace d3d8
