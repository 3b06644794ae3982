/*
 * Answers questions about adapters by looking them up in the stored descriptions, without asking a
 * driver. The Check methods first resolve adapter and device type through Find: a null there
 * becomes D3DERR_INVALIDCALL, while a known adapter that lacks the format or sample count gives
 * D3DERR_NOTAVAILABLE. CheckCreation applies the same lists to present parameters and also leaves
 * a readable reason through NoteFailureCause. None of these methods changes a description, so the
 * same question keeps getting the same answer.
 */
#include "platform/d3d8/common/direct3d_base.h"

#include "platform/d3d8/failure_cause.h"

#include <algorithm>
#include <string>

namespace d3d8 {

namespace {

bool Contains(const std::vector<D3DFORMAT>& list, D3DFORMAT format) {
  return std::find(list.begin(), list.end(), format) != list.end();
}

// A back buffer may carry alpha where the display has none.
bool BackBufferFits(D3DFORMAT display, D3DFORMAT backBuffer) {
  // The relation runs one way: an X8R8G8B8 display takes an A8R8G8B8 back buffer, but an A8R8G8B8
  // display does not take an X8R8G8B8 one.
  return backBuffer == display || (display == D3DFMT_X8R8G8B8 && backBuffer == D3DFMT_A8R8G8B8) ||
         (display == D3DFMT_X1R5G5B5 && backBuffer == D3DFMT_A1R5G5B5);
}

}  // namespace

// Caps not named here stay zero from the initialiser, so a caller that needs another one has to
// set it on the returned copy.
D3DCAPS8 TypicalCaps() {
  D3DCAPS8 caps{};
  caps.DeviceType = D3DDEVTYPE_HAL;
  caps.DevCaps = D3DDEVCAPS_TLVERTEXSYSTEMMEMORY | D3DDEVCAPS_HWTRANSFORMANDLIGHT;
  caps.MaxTextureWidth = caps.MaxTextureHeight = 4096;
  caps.MaxSimultaneousTextures = 8;
  caps.MaxActiveLights = 8;
  caps.VertexShaderVersion = D3DVS_VERSION(1, 1);
  caps.PixelShaderVersion = D3DPS_VERSION(1, 4);
  return caps;
}

std::vector<D3DFORMAT> PlainTextureFormats() {
  return {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_R5G6B5, D3DFMT_X1R5G5B5, D3DFMT_A1R5G5B5, D3DFMT_A4R4G4B4};
}

std::vector<D3DFORMAT> DxtTextureFormats() { return {D3DFMT_DXT1, D3DFMT_DXT2, D3DFMT_DXT3, D3DFMT_DXT4, D3DFMT_DXT5}; }

// The pointer leads into adapters_, so it holds only as long as that vector is not resized. Any
// device type but HAL counts as not found, even for a valid ordinal.
const AdapterDescription* Direct3DBase::Find(UINT adapter, D3DDEVTYPE type) const {
  if (adapter >= adapters_.size() || type != D3DDEVTYPE_HAL) return nullptr;
  return &adapters_[adapter];
}

UINT Direct3DBase::GetAdapterModeCount(UINT adapter) {
  return adapter < adapters_.size() ? static_cast<UINT>(adapters_[adapter].modes.size()) : 0;
}

HRESULT Direct3DBase::EnumAdapterModes(UINT adapter, UINT mode, D3DDISPLAYMODE* out) {
  // The order matters: the adapter ordinal has to be proved in range before its mode list is
  // indexed. An adapter with an empty list refuses mode 0 too.
  if (!out || adapter >= adapters_.size() || mode >= adapters_[adapter].modes.size()) return D3DERR_INVALIDCALL;
  *out = adapters_[adapter].modes[mode];
  return D3D_OK;
}

HRESULT Direct3DBase::GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* out) {
  if (!out || adapter >= adapters_.size()) return D3DERR_INVALIDCALL;
  // A valid adapter can still fail here. The stored cause is noted before the return because the
  // result code alone cannot carry it, and `out` is left untouched.
  if (!adapters_[adapter].desktopReadable) {
    NoteFailureCause(adapters_[adapter].desktopUnreadableCause);
    return D3DERR_NOTAVAILABLE;
  }
  *out = adapters_[adapter].desktop;
  return D3D_OK;
}

HRESULT Direct3DBase::GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS8* caps) {
  // The ordinal is tested before Find so that the two failures stay apart: a bad ordinal is an
  // invalid call, and a null from Find below can then only mean a device type other than HAL.
  if (!caps || adapter >= adapters_.size()) return D3DERR_INVALIDCALL;
  const AdapterDescription* a = Find(adapter, type);
  if (!a) return D3DERR_NOTAVAILABLE;
  *caps = a->caps;
  // The ordinal comes from the question, not from the stored caps, so one set of caps can serve
  // several descriptions.
  caps->AdapterOrdinal = adapter;
  return D3D_OK;
}

HRESULT Direct3DBase::CheckDeviceType(UINT adapter, D3DDEVTYPE type, D3DFORMAT displayFormat,
                                      D3DFORMAT backBufferFormat, BOOL) {
  const AdapterDescription* a = Find(adapter, type);
  if (!a) return D3DERR_INVALIDCALL;
  if (!Contains(a->displayFormats, displayFormat) || !BackBufferFits(displayFormat, backBufferFormat))
    return D3DERR_NOTAVAILABLE;
  return D3D_OK;
}

HRESULT Direct3DBase::CheckDeviceFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, DWORD usage,
                                        D3DRESOURCETYPE resourceType, D3DFORMAT checkFormat) {
  const AdapterDescription* a = Find(adapter, type);
  if (!a) return D3DERR_INVALIDCALL;
  if (!Contains(a->displayFormats, adapterFormat)) return D3DERR_NOTAVAILABLE;
  // Usage is decided before the resource type, and depth before render target: with both bits set,
  // only the depth list is consulted. A depth format passes only as a surface, never as a texture.
  if (usage & D3DUSAGE_DEPTHSTENCIL)
    return resourceType == D3DRTYPE_SURFACE && Contains(a->depthFormats, checkFormat) ? D3D_OK : D3DERR_NOTAVAILABLE;
  // Render targets are limited to the display formats, whatever the resource type.
  if (usage & D3DUSAGE_RENDERTARGET) return Contains(a->displayFormats, checkFormat) ? D3D_OK : D3DERR_NOTAVAILABLE;
  if (resourceType == D3DRTYPE_TEXTURE || resourceType == D3DRTYPE_SURFACE)
    return Contains(a->textureFormats, checkFormat) ? D3D_OK : D3DERR_NOTAVAILABLE;
  // Other resource types, such as cube and volume textures, are refused for every format.
  return D3DERR_NOTAVAILABLE;
}

HRESULT Direct3DBase::CheckDeviceMultiSampleType(UINT adapter, D3DDEVTYPE type, D3DFORMAT surfaceFormat, BOOL,
                                                 D3DMULTISAMPLE_TYPE multiSampleType) {
  const AdapterDescription* a = Find(adapter, type);
  if (!a) return D3DERR_INVALIDCALL;
  if (!Contains(a->displayFormats, surfaceFormat) && !Contains(a->depthFormats, surfaceFormat))
    return D3DERR_NOTAVAILABLE;
  // The list holds only real sample counts, so the case without multisampling has to pass before
  // the search.
  if (multiSampleType == D3DMULTISAMPLE_NONE) return D3D_OK;
  // The enum's values equal their sample counts, so D3DMULTISAMPLE_4_SAMPLES is looked up as 4.
  return std::find(a->sampleCounts.begin(), a->sampleCounts.end(), UINT(multiSampleType)) != a->sampleCounts.end()
             ? D3D_OK
             : D3DERR_NOTAVAILABLE;
}

HRESULT Direct3DBase::CheckDepthStencilMatch(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat,
                                             D3DFORMAT renderTargetFormat, D3DFORMAT depthStencilFormat) {
  const AdapterDescription* a = Find(adapter, type);
  if (!a) return D3DERR_INVALIDCALL;
  if (!Contains(a->displayFormats, adapterFormat) || !BackBufferFits(adapterFormat, renderTargetFormat))
    return D3DERR_NOTAVAILABLE;
  return Contains(a->depthFormats, depthStencilFormat) ? D3D_OK : D3DERR_NOTAVAILABLE;
}

// The first failed check decides both the result and the noted cause; later ones do not run.
// Success notes nothing.
HRESULT Direct3DBase::CheckCreation(UINT adapter, D3DDEVTYPE type, const D3DPRESENT_PARAMETERS* params) const {
  const AdapterDescription* a = Find(adapter, type);
  if (!a || !params) {
    NoteFailureCause("CreateDevice: adapter " + std::to_string(adapter) + " with device type " + std::to_string(type) +
                     " does not exist");
    return D3DERR_INVALIDCALL;
  }
  // Only a fullscreen device has its back-buffer format checked here; a windowed one passes with
  // any. A8R8G8B8 is also accepted where the adapter lists just X8R8G8B8.
  if (!params->Windowed && !Contains(a->displayFormats, params->BackBufferFormat) &&
      !(params->BackBufferFormat == D3DFMT_A8R8G8B8 && Contains(a->displayFormats, D3DFMT_X8R8G8B8))) {
    NoteFailureCause("CreateDevice: back-buffer format " + std::to_string(params->BackBufferFormat) +
                     " is not a display format of adapter " + std::to_string(adapter));
    return D3DERR_NOTAVAILABLE;
  }
  // The depth format counts only when the device is to make its own depth buffer; otherwise the
  // field is ignored.
  if (params->EnableAutoDepthStencil && !Contains(a->depthFormats, params->AutoDepthStencilFormat)) {
    NoteFailureCause("CreateDevice: no complete OpenGL framebuffer with depth format " +
                     std::to_string(params->AutoDepthStencilFormat));
    return D3DERR_NOTAVAILABLE;
  }
  if (params->MultiSampleType != D3DMULTISAMPLE_NONE &&
      std::find(a->sampleCounts.begin(), a->sampleCounts.end(), UINT(params->MultiSampleType)) ==
          a->sampleCounts.end()) {
    NoteFailureCause("CreateDevice: no complete OpenGL framebuffer with " + std::to_string(params->MultiSampleType) +
                     " samples");
    return D3DERR_NOTAVAILABLE;
  }
  return D3D_OK;
}

}  // namespace d3d8
