// The Direct3D object's questions answered from a description of each
// adapter: its modes, its desktop mode, its caps and the formats and sample
// counts it takes. The GL object describes the machine it runs on; the
// recording object takes a description from the test.
#pragma once

#include "platform/d3d8/common/memory_resources.h"
#include "platform/d3d8/d3d8.h"

#include <string>
#include <vector>

namespace d3d8 {

struct AdapterDescription {
  std::vector<D3DDISPLAYMODE> modes;  // in the order EnumAdapterModes lists them
  D3DDISPLAYMODE desktop{1024, 768, 60, D3DFMT_X8R8G8B8};
  bool desktopReadable = true;         // false: GetAdapterDisplayMode fails
  std::string desktopUnreadableCause;  // then: why
  D3DCAPS8 caps{};
  std::vector<D3DFORMAT> displayFormats;  // CheckDeviceType passes for these
  std::vector<D3DFORMAT> depthFormats;    // depth buffers (CheckDeviceFormat, CheckDepthStencilMatch)
  std::vector<D3DFORMAT> textureFormats;  // CheckDeviceFormat with D3DRTYPE_TEXTURE
  std::vector<UINT> sampleCounts;         // multisample types besides D3DMULTISAMPLE_NONE
};

// Caps of a device like the one the GL stand-in makes, as a starting point.
D3DCAPS8 TypicalCaps();

// The texture formats every adapter of ours takes, with or without DXT.
std::vector<D3DFORMAT> PlainTextureFormats();
std::vector<D3DFORMAT> DxtTextureFormats();

class Direct3DBase : public RefCounted<IDirect3D8> {
 public:
  explicit Direct3DBase(std::vector<AdapterDescription> adapters) : adapters_(std::move(adapters)) {}

  UINT GetAdapterCount() override { return static_cast<UINT>(adapters_.size()); }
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

  const std::vector<AdapterDescription>& Adapters() const { return adapters_; }

 protected:
  // The adapter, or null when the ordinal or device type is not ours.
  const AdapterDescription* Find(UINT adapter, D3DDEVTYPE type) const;
  // The checks CreateDevice makes before a device is built.
  HRESULT CheckCreation(UINT adapter, D3DDEVTYPE type, const D3DPRESENT_PARAMETERS* params) const;

  std::vector<AdapterDescription> adapters_;
};

}  // namespace d3d8
