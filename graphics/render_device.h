// Turning the adapter list's choice into the saver's one full-screen device
// on adapter 0, with a plain 640 x 480 16-bit device as the fallback; the
// gamma ramp from the user's setting; and the reset after a loss.
//
// The shell's ScreenSaverBase::CreateRenderDevice wraps CreateRenderDevice:
// it hands in the window, its client size and two settings, and receives
// the device and the parameters it was created with, which a later Reset
// reuses unchanged.
#pragma once

#include "platform/d3d8/d3d8.h"

class AdapterList;
class LogFile;
class TextureManager;
class VertexBufferPool;

// The two operations of the application object that device creation ends
// with, and that a Reset repeats in part. Their results are not examined.
class RenderDeviceHooks {
 public:
  virtual HRESULT RestoreDeviceState(IDirect3DDevice8* device) = 0;
  virtual HRESULT ShowLoadingScreen(IDirect3DDevice8* device) = 0;

 protected:
  ~RenderDeviceHooks() = default;
};

struct RenderDeviceRequest {
  HWND window = 0;
  // The window's client area: the back-buffer size with the desktop's
  // settings (a full-screen window covers its monitor).
  UINT clientWidth = 0, clientHeight = 0;
  bool useDesktopSettings = true;
  BYTE gamma = 100;  // percent, 10 to 200
  // Where the new device is announced; the program's globals unless a
  // test brings its own.
  TextureManager* textures = nullptr;
  VertexBufferPool* pool = nullptr;
};

// Results of CreateRenderDevice.
constexpr int kDeviceCreated = 0;
constexpr int kDesktopModeUnreadable = 1;
constexpr int kNoDeviceCreated = 2;

// Creates the device: on success `device` holds it, `presentParams` the
// parameters it was made with, the texture manager and the pool know it,
// the gamma ramp follows the setting, and the hooks have restored the
// fixed state and shown the loading screen.
int CreateRenderDevice(AdapterList& adapters, const RenderDeviceRequest& request, RenderDeviceHooks& hooks,
                       D3DPRESENT_PARAMETERS& presentParams, IDirect3DDevice8*& device);

// After D3DERR_DEVICENOTRESET: Reset with the creation parameters, then the
// fixed state again. Textures and buffers are managed and survive; the
// gamma ramp and the bindings stay as they were.
void ResetRenderDevice(IDirect3DDevice8* device, D3DPRESENT_PARAMETERS& presentParams, RenderDeviceHooks& hooks,
                       LogFile* log);

// The ramp of a gamma setting in percent, the same for all three channels.
// 100 is the straight ramp 256 x i; below it the ramp darkens linearly,
// above it the ramp ends at 65355 and rises less steeply.
void BuildGammaRamp(BYTE gamma, D3DGAMMARAMP& ramp);
// Puts the straight ramp back, as the saver does when it ends.
void RestoreStraightGamma(IDirect3DDevice8* device);
