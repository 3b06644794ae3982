/*
 * Builds the list of adapters an application can query and creates devices for them, all on one
 * shared GL context. The context is acquired first because its limits feed the description of each
 * SDL display: modes, formats and caps. Those descriptions go to the base class, and CreateDevice
 * later picks one by adapter number for the caps of the new device. An adapter number is therefore
 * the SDL display index, so the order of the list matters.
 */
#include "platform/d3d8/gl/gl_direct3d.h"

#include "platform/d3d8/common/direct3d_base.h"
#include "platform/d3d8/failure_cause.h"
#include "platform/d3d8/gl/gl_context.h"
#include "platform/d3d8/gl/gl_device.h"

#include <SDL2/SDL.h>

#include <algorithm>

namespace d3d8 {

namespace {

// Back-buffer sizes offered on every display up to its own size, and the
// smallest ones up to 640 x 480 on any display. The device never switches
// the monitor's mode (it stretches its back buffer over the window), so
// any of them works wherever the desktop is bigger; on a smaller one the
// picture is shrunk, and the saver still finds the modes it needs.
constexpr struct {
  UINT width, height;
} kUsualSizes[] = {
    {640, 400},   {640, 480},   {800, 600},   {1024, 768},  {1152, 864},  {1280, 720},  {1280, 768},
    {1280, 800},  {1280, 960},  {1280, 1024}, {1360, 768},  {1366, 768},  {1440, 900},  {1600, 900},
    {1600, 1200}, {1680, 1050}, {1920, 1080}, {1920, 1200}, {2560, 1440}, {2560, 1600}, {3840, 2160},
};

constexpr UINT kAlwaysOfferedWidth = 640, kAlwaysOfferedHeight = 480;

// Both dimensions must fit, so an 800 x 600 desktop gets 800 x 600 but not 1024 x 768. The second
// test lets 640 x 400 and 640 x 480 through even on a 320 x 240 desktop.
bool OfferedOn(UINT width, UINT height, const SDL_DisplayMode& desktop) {
  const bool fits = width <= UINT(desktop.w) && height <= UINT(desktop.h);
  return fits || (width <= kAlwaysOfferedWidth && height <= kAlwaysOfferedHeight);
}

// 15-bit and 16-bit formats both take two bytes, so the bit count tells them apart.
D3DFORMAT DesktopFormat(Uint32 format) {
  switch (SDL_BYTESPERPIXEL(format)) {
    case 2: return SDL_BITSPERPIXEL(format) == 15 ? D3DFMT_X1R5G5B5 : D3DFMT_R5G6B5;
    case 3: return D3DFMT_R8G8B8;
    default: return D3DFMT_X8R8G8B8;
  }
}

AdapterDescription Describe(int display, const GlLimits& limits) {
  AdapterDescription a;
  SDL_DisplayMode desktop{};
  // On failure the display is still described, as 1024 x 768. The zeroed mode then gives 60 Hz and
  // D3DFMT_X8R8G8B8 through the defaults below.
  if (SDL_GetDesktopDisplayMode(display, &desktop) != 0) {
    const char* said = SDL_GetError();
    a.desktopReadable = false;
    a.desktopUnreadableCause = "SDL_GetDesktopDisplayMode(" + std::to_string(display) + "): " + (said ? said : "");
    desktop.w = 1024;
    desktop.h = 768;
  }
  UINT refresh = desktop.refresh_rate > 0 ? UINT(desktop.refresh_rate) : 60;
  a.desktop = {UINT(desktop.w), UINT(desktop.h), refresh, DesktopFormat(desktop.format)};
  for (D3DFORMAT format : {D3DFMT_X8R8G8B8, D3DFMT_R5G6B5}) {
    // Tracked afresh for each format, so a desktop size outside the table, such as 3440 x 1440, is
    // appended once per format, while 1920 x 1080 is not listed twice.
    bool desktopListed = false;
    for (auto size : kUsualSizes) {
      if (!OfferedOn(size.width, size.height, desktop)) continue;
      a.modes.push_back({size.width, size.height, refresh, format});
      desktopListed = desktopListed || (size.width == UINT(desktop.w) && size.height == UINT(desktop.h));
    }
    if (!desktopListed) a.modes.push_back({UINT(desktop.w), UINT(desktop.h), refresh, format});
  }
  a.displayFormats = {D3DFMT_X8R8G8B8, D3DFMT_R5G6B5};
  // DesktopFormat's other two results are already in the list, so this adds no duplicate.
  if (a.desktop.Format == D3DFMT_R8G8B8 || a.desktop.Format == D3DFMT_X1R5G5B5)
    a.displayFormats.push_back(a.desktop.Format);
  a.caps = TypicalCaps();
  a.caps.MaxTextureWidth = a.caps.MaxTextureHeight = DWORD(limits.maxTextureSize);
  a.caps.MaxSimultaneousTextures = DWORD(std::min(limits.textureUnits, 8));
  a.caps.MaxActiveLights = DWORD(std::min(limits.lights, 8));
  a.depthFormats = limits.depthFormats;
  a.sampleCounts = limits.sampleCounts;
  a.textureFormats = PlainTextureFormats();
  if (limits.s3tc) {
    std::vector<D3DFORMAT> dxt = DxtTextureFormats();
    a.textureFormats.insert(a.textureFormats.end(), dxt.begin(), dxt.end());
  }
  return a;
}

class GlDirect3D final : public Direct3DBase {
 public:
  GlDirect3D(std::shared_ptr<GlContext> context, std::vector<AdapterDescription> adapters)
      : Direct3DBase(std::move(adapters)), context_(std::move(context)) {}

  HRESULT CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focusWindow, DWORD, D3DPRESENT_PARAMETERS* params,
                       IDirect3DDevice8** device) override {
    if (!device) return D3DERR_INVALIDCALL;
    *device = nullptr;
    // Must pass before `adapter` is used as an index below.
    HRESULT hr = CheckCreation(adapter, type, params);
    if (FAILED(hr)) return hr;
    HWND window = params->hDeviceWindow ? params->hDeviceWindow : focusWindow;
    *device = GlDevice::Create(context_, window, *params, adapters_[adapter].caps, &hr);
    return hr;
  }

 private:
  // Each device gets its own share, so the context outlives this object while a device still holds
  // it.
  std::shared_ptr<GlContext> context_;
};

}  // namespace

IDirect3D8* CreateGlDirect3D() {
  std::shared_ptr<GlContext> context = GlContext::Acquire();
  if (!context) return nullptr;
  std::vector<AdapterDescription> adapters;
  int displays = SDL_GetNumVideoDisplays();
  for (int i = 0; i < displays; ++i) adapters.push_back(Describe(i, context->Limits()));
  // Covers both a negative count, which is an SDL error, and a count of zero, since the loop runs
  // for neither.
  if (adapters.empty()) {
    if (displays < 0) NoteSdlFailure("SDL_GetNumVideoDisplays");
    else NoteFailureCause("SDL_GetNumVideoDisplays: the video driver reports no display");
    return nullptr;
  }
  return new GlDirect3D(std::move(context), std::move(adapters));
}

}  // namespace d3d8
