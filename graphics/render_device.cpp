/*
 * Creates the full-screen device in two attempts, first with the chosen settings and then with a
 * modest fixed set, and rebuilds its state after a loss. The presentation parameters are the
 * shared thread: they are filled from the request and the adapter list, corrected by two
 * capability checks, possibly overwritten by the fallback, and finally handed to Reset. After
 * creation the order matters: the texture manager and buffer pool learn of the device before the
 * hooks run, because drawing the loading screen takes its quad from the pool.
 */
#include "graphics/render_device.h"

#include "core/log_file.h"
#include "graphics/adapter_list.h"
#include "graphics/vertex_buffer_pool.h"
#include "media/texture_manager.h"

namespace {

void Log(LogFile* log, const char* text) {
  if (log) log->Write(text);
}

// Hardware vertex processing needs the device to take transformed vertices
// from system memory and a vertex-shader version of at least 1.0.
DWORD VertexProcessing(const D3DCAPS8& caps) {
  const bool hardware = (caps.DevCaps & D3DDEVCAPS_TLVERTEXSYSTEMMEMORY) != 0 &&
                        caps.VertexShaderVersion >= D3DVS_VERSION(1, 0);
  return hardware ? D3DCREATE_HARDWARE_VERTEXPROCESSING : D3DCREATE_SOFTWARE_VERTEXPROCESSING;
}

}  // namespace

// Both branches stay within 16 bits for every BYTE value, so the cast to WORD loses nothing. The
// percentages meet near 100: setting 100 ends at 65280, setting 101 at 65355.
void BuildGammaRamp(BYTE gamma, D3DGAMMARAMP& ramp) {
  const int g = gamma;
  for (int i = 0; i < 256; ++i) {
    int entry;
    if (g <= 100) {
      // Each percent below 100 takes 2 off the slope: 50 gives 156, so the last entry is 156 x 255
      // = 39780.
      const int slope = 256 - 2 * (100 - g);
      entry = slope * i;
    } else {
      // Each percent above 100 takes 1.5 off the slope, with the fraction cut: 150 gives 181, 101
      // gives 254.
      const int slope = static_cast<int>(256 - (g - 100) * 1.5);
      // Counted down from the bright end, so a smaller slope lifts the dark entries: at 150 entry
      // 0 is 65355 - 181 x 255 = 19200.
      entry = 65355 - slope * (255 - i);
    }
    ramp.red[i] = ramp.green[i] = ramp.blue[i] = static_cast<WORD>(entry);
  }
}

void RestoreStraightGamma(IDirect3DDevice8* device) {
  if (!device) return;
  D3DGAMMARAMP ramp;
  device->GetGammaRamp(&ramp);
  BuildGammaRamp(100, ramp);
  device->SetGammaRamp(D3DSGR_CALIBRATE, &ramp);
}

int CreateRenderDevice(AdapterList& adapters, const RenderDeviceRequest& request, RenderDeviceHooks& hooks,
                       D3DPRESENT_PARAMETERS& presentParams, IDirect3DDevice8*& device) {
  IDirect3D8* direct3d = adapters.direct3d;
  LogFile* log = adapters.log;
  // Cleared before any early return, so a failure code always comes with a null device.
  device = nullptr;
  if (!direct3d) return kNoDeviceCreated;

  D3DDISPLAYMODE desktop = {};
  const bool desktopKnown = direct3d->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &desktop) == D3D_OK;
  // An unreadable desktop mode stops creation only when its format is needed; a stored mode can do
  // without it.
  if (!desktopKnown && request.useDesktopSettings) {
    Log(log, "Cant get Desktop DisplayMode!");
    return kDesktopModeUnreadable;
  }

  const AdapterRecord& record = adapters.CurrentRecord();
  const ModeSelection& mode = adapters.selection;

  presentParams = {};
  if (request.useDesktopSettings) {
    presentParams.BackBufferWidth = request.clientWidth;
    presentParams.BackBufferHeight = request.clientHeight;
    // 24-bit back buffers are not offered; 16 bits come closest.
    presentParams.BackBufferFormat = desktop.Format == D3DFMT_R8G8B8 ? D3DFMT_R5G6B5 : desktop.Format;
  } else {
    presentParams.BackBufferWidth = mode.width;
    presentParams.BackBufferHeight = mode.height;
    presentParams.BackBufferFormat = mode.format;
  }
  presentParams.BackBufferCount = 1;
  // Antialiasing and depth format come from the adapter list even when size and format follow the
  // desktop, so the combination may be one the list was not chosen for. The two checks below
  // settle that.
  presentParams.MultiSampleType = mode.multisampleType;
  // Multisampling requires this swap effect. The back buffer's contents are undefined after each
  // Present.
  presentParams.SwapEffect = D3DSWAPEFFECT_DISCARD;
  presentParams.hDeviceWindow = 0;
  presentParams.Windowed = FALSE;
  presentParams.EnableAutoDepthStencil = TRUE;
  presentParams.AutoDepthStencilFormat = record.depthFormat;
  presentParams.Flags = 0;
  presentParams.FullScreen_RefreshRateInHz = 0;
  presentParams.FullScreen_PresentationInterval = D3DPRESENT_INTERVAL_DEFAULT;

  const D3DFORMAT format = presentParams.BackBufferFormat;
  // The format is passed twice because a full-screen back buffer has the display's own format.
  if (FAILED(direct3d->CheckDepthStencilMatch(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, format, format,
                                              presentParams.AutoDepthStencilFormat))) {
    presentParams.AutoDepthStencilFormat = D3DFMT_D16;
  }
  // An unsupported sample count would make CreateDevice fail, so it is dropped here rather than
  // losing the chosen resolution to the fallback.
  if (FAILED(direct3d->CheckDeviceMultiSampleType(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, format, FALSE,
                                                  presentParams.MultiSampleType))) {
    presentParams.MultiSampleType = D3DMULTISAMPLE_NONE;
  }

  if (FAILED(direct3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, request.window, VertexProcessing(record.caps),
                                    &presentParams, &device)) ||
      !device) {
    device = nullptr;
    Log(log, "Cant create HAL D3D_Device, try use safe mode.");
    // Only these five fields change; the rest carry over from the first attempt. They are written
    // into the caller's structure, so a later Reset asks for the mode that really worked.
    presentParams.MultiSampleType = D3DMULTISAMPLE_NONE;
    presentParams.AutoDepthStencilFormat = D3DFMT_D16;
    presentParams.BackBufferFormat = D3DFMT_R5G6B5;
    presentParams.BackBufferWidth = 640;
    presentParams.BackBufferHeight = 480;
    // Software vertex processing is used whatever the capabilities say, to ask as little of the
    // hardware as possible.
    if (FAILED(direct3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, request.window,
                                      D3DCREATE_SOFTWARE_VERTEXPROCESSING, &presentParams, &device)) ||
        !device) {
      device = nullptr;
      Log(log, "Cant create any HAL D3D_Device!");
      return kNoDeviceCreated;
    }
  }

  TextureManager& textures = request.textures ? *request.textures : g_textureManager;
  VertexBufferPool& pool = request.pool ? *request.pool : g_vertexBufferPool;
  // Takes the back-buffer format from the parameters rather than from the selection, since the
  // fallback may have replaced it.
  textures.InitTextureDevice(direct3d, device, presentParams.BackBufferFormat, request.window);
  pool.BindDevice(device, request.window);

  D3DGAMMARAMP ramp;
  device->GetGammaRamp(&ramp);
  BuildGammaRamp(request.gamma, ramp);
  device->SetGammaRamp(D3DSGR_CALIBRATE, &ramp);

  Log(log, "Create D3D_Device Complete");
  hooks.RestoreDeviceState(device);
  Log(log, "Init D3D_Device Complete");
  hooks.ShowLoadingScreen(device);
  return kDeviceCreated;
}

void ResetRenderDevice(IDirect3DDevice8* device, D3DPRESENT_PARAMETERS& presentParams, RenderDeviceHooks& hooks,
                       LogFile* log) {
  if (!device) return;
  Log(log, "Device was lost.");
  Log(log, "Try to restore.");
  // Reset returns render states, lights and transforms to their defaults, so the hook has to come
  // after it. The loading screen is not shown again.
  device->Reset(&presentParams);
  hooks.RestoreDeviceState(device);
  Log(log, "Restore state to complete.");
  Log(log, "");
}
