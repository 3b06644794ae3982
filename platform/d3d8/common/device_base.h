// The part of a Direct3D 8 device that does not depend on how pictures are
// made: argument checks, the state record with its defaults, the bindings
// and their references, managed resources in system memory, the gamma ramp,
// the viewport and the loss cycle (operational -> lost -> not reset ->
// Reset -> operational). The GL device and the recording device derive from
// it and add drawing or logging.
#pragma once

#include "platform/d3d8/common/device_state.h"
#include "platform/d3d8/common/memory_resources.h"
#include "platform/d3d8/d3d8.h"

#include <cstdint>
#include <memory>

namespace d3d8 {

// Groups of state a device has changed since its drawing side last looked.
enum DirtyBits : std::uint32_t {
  kDirtyRender = 1u << 0,
  kDirtyStages = 1u << 1,
  kDirtyTextures = 1u << 2,
  kDirtyWorld = 1u << 3,
  kDirtyView = 1u << 4,
  kDirtyProjection = 1u << 5,
  kDirtyMaterial = 1u << 6,
  kDirtyLights = 1u << 7,
  kDirtyAll = 0xFFFFFFFFu,
};

// One draw call after its checks, in terms of vertices and indices.
struct DrawRequest {
  D3DPRIMITIVETYPE type;
  UINT primitiveCount;
  UINT vertexCount;  // vertices (non-indexed) or indices (indexed) the primitives use
  UINT firstVertex;  // non-indexed: first vertex; indexed: base vertex index
  UINT firstIndex;   // indexed only
  bool indexed;
  MemoryVertexBuffer* stream;
  MemoryIndexBuffer* indices;  // null when not indexed
};

// Vertex bytes of a flexible vertex format, 0 for one we cannot draw.
UINT FvfSize(DWORD fvf);

// Declares one operation of OCELOFT_D3D8_DEVICE_OPERATIONS as an override.
#define OCELOFT_D3D8_OVERRIDE(result, name, parameters, arguments) result name parameters override;

class DeviceBase : public IDirect3DDevice8 {
 public:
  DeviceBase(const D3DPRESENT_PARAMETERS& params, const D3DCAPS8& caps);

  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override;

  OCELOFT_D3D8_DEVICE_OPERATIONS(OCELOFT_D3D8_OVERRIDE)

  // Test hook behind ForceDeviceLoss (d3d8_test_hooks.h).
  void ForceLoss(bool hold);

  const DeviceState& State() const { return state_; }
  const D3DPRESENT_PARAMETERS& Params() const { return params_; }
  const D3DGAMMARAMP& GammaRamp() const { return gamma_; }
  bool InScene() const { return inScene_; }

 protected:
  ~DeviceBase() override;

  // Hooks for the drawing side; each runs after the checks passed.
  virtual bool WindowUnavailable() { return false; }  // minimised or hidden
  // Called when TestCooperativeLevel answers D3DERR_DEVICELOST: a device
  // with a window waits there a moment, so a loop that asks again at once
  // does not spin while its window is minimised.
  virtual void WaitWhileLost() {}
  virtual HRESULT CheckParams(const D3DPRESENT_PARAMETERS& params);
  virtual HRESULT ApplyParams(const D3DPRESENT_PARAMETERS&) { return D3D_OK; }
  virtual void DoClear(DWORD, const D3DRECT*, DWORD, D3DCOLOR, float, DWORD) {}
  virtual void DoDraw(const DrawRequest&) {}
  virtual HRESULT DoPresent() { return D3D_OK; }
  virtual void DoGammaRamp() {}
  // Lets a test device refuse a texture before the checks (D3D_OK goes on).
  virtual HRESULT TextureAnswer(UINT, UINT, D3DFORMAT) { return D3D_OK; }
  // Lets the recording device watch the locks of the resources it makes.
  virtual std::shared_ptr<ResourceObserver> Observer() { return nullptr; }
  // What a mode or depth format of the adapter allows a texture to be.
  virtual bool TextureFormatSupported(D3DFORMAT format);

  // True while the device is lost (in either state); updates the cycle.
  bool Lost();

  DeviceState state_;
  std::uint32_t dirty_ = kDirtyAll;
  D3DPRESENT_PARAMETERS params_;
  D3DCAPS8 caps_;

 private:
  enum class Loss { kNone, kLost, kNotReset };

  void ReleaseBindings();
  template <class T>
  void Rebind(T*& slot, T* value);
  HRESULT Draw(const DrawRequest& request);

  ULONG refs_ = 1;
  Loss loss_ = Loss::kNone;
  bool holdLost_ = false;
  bool inScene_ = false;
  UINT nextSerial_ = 1;
  D3DGAMMARAMP gamma_;
};

}  // namespace d3d8
