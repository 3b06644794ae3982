// The monitors, the windows of the three drawing modes, the preview's
// start-up pump and the look for another running instance.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/window/monitors.h"
#include "platform/window/window.h"
#include "platform/window/window_messages.h"
#include "shell/screen_saver_base.h"

namespace {

// shell/host_mode.cpp holds the same name, and AdoptHostWindow relies on the class registered
// here, so the two must stay equal. AnotherInstanceRunning searches for it as well.
constexpr const char* kWindowClass = "Oceloft";
constexpr const char* kWindowTitle = "Oceloft";
constexpr const char* kConfigurationTitle = "Oceloft Configuration";
constexpr UINT kIconId = 224;

}  // namespace

// Keeps a record for each display device that is no mirroring driver, even one that is not
// attached or whose mode cannot be read. Such a record has a null monitor, which
// CreateSaverWindows skips, so monitorCount can exceed the number of windows.
void ScreenSaverBase::EnumerateMonitors() {
  monitorCount = 0;
  DISPLAY_DEVICEA device = {};
  device.cb = sizeof device;
  for (DWORD index = 0; monitorCount < kMaxMonitors && EnumDisplayDevicesA(nullptr, index, &device, 0); ++index) {
    if (device.StateFlags & DISPLAY_DEVICE_MIRRORING_DRIVER) continue;
    MonitorInfo& record = monitors[monitorCount];
    record = MonitorInfo{};
    if (device.StateFlags & DISPLAY_DEVICE_ATTACHED_TO_DESKTOP) {
      DEVMODEA current = {};
      if (EnumDisplaySettingsA(device.DeviceName, ENUM_CURRENT_SETTINGS, &current)) {
        const bool primary = (device.StateFlags & DISPLAY_DEVICE_PRIMARY_DEVICE) != 0;
        // The primary monitor is the origin of the desktop and the others are placed relative to
        // it. A 1920x1080 primary gets 0, 0, 1920, 1080; a 1280x1024 monitor at 1920, 0 gets 1920,
        // 0, 3200, 1024.
        const LONG left = primary ? 0 : current.dmPosition.x;
        const LONG top = primary ? 0 : current.dmPosition.y;
        record.bounds = RECT{left, top, left + static_cast<LONG>(current.dmPelsWidth),
                             top + static_cast<LONG>(current.dmPelsHeight)};
        record.monitor = MonitorFromRect(&record.bounds, MONITOR_DEFAULTTONULL);
      }
    }
    ++monitorCount;
  }
}

bool ScreenSaverBase::TestWindowFitsDevice() {
  D3DCAPS8 caps{};
  // With no device to ask there is no limit to apply, so the size passes and RunLoop reports the
  // missing device later.
  if (adapters.direct3d == nullptr || FAILED(adapters.direct3d->GetDeviceCaps(0, D3DDEVTYPE_HAL, &caps))) return true;
  // The back buffer and its depth buffer are as large as the window: the
  // device's largest texture on a side, and 64 megapixels (8192 x 8192) in
  // all, keep them to what it can draw and memory can hold.
  constexpr std::uint64_t kMostPixels = std::uint64_t{1} << 26;
  const auto width = static_cast<DWORD>(runOptions.windowWidth);
  const auto height = static_cast<DWORD>(runOptions.windowHeight);
  // Both limits are needed. Where textures may be 16384 on a side, 16384x4096 is exactly 64
  // megapixels and passes, but 16384x8192 fails on the total alone.
  if (width <= caps.MaxTextureWidth && height <= caps.MaxTextureHeight &&
      std::uint64_t{width} * height <= kMostPixels) {
    return true;
  }
  std::fprintf(stderr,
               "oceloft: --window-size %lux%lu is too large: this display device draws at most %lux%lu pixels, "
               "and 64 megapixels in all\n",
               static_cast<unsigned long>(width), static_cast<unsigned long>(height),
               static_cast<unsigned long>(caps.MaxTextureWidth), static_cast<unsigned long>(caps.MaxTextureHeight));
  return false;
}

HRESULT ScreenSaverBase::CreateSaverWindows() {
  WNDCLASSA windowClass = {};
  windowClass.style = CS_HREDRAW | CS_VREDRAW;
  windowClass.lpfnWndProc = SaverWindowProcedure;
  windowClass.hInstance = instance;
  windowClass.hIcon = LoadIconA(instance, kIconId);
  windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  windowClass.hbrBackground = GetStockObject(BLACK_BRUSH);
  windowClass.lpszClassName = kWindowClass;
  RegisterClassA(&windowClass);

  // Tested before the mode, because a host run draws as in full screen and would otherwise get
  // windows of its own.
  if (hostWindow != 0) {
    return AdoptHostWindow();
  } else if (mode == Preview) {
    RECT area = {};
    if (GetClientRect(parentWindow, &area)) {
      const DWORD style = WS_CHILD | WS_VISIBLE;
      AdjustWindowRect(&area, style, FALSE);
      mainWindow = CreateWindowExA(0, kWindowClass, kWindowTitle, style, area.left, area.top, area.right - area.left,
                                   area.bottom - area.top, parentWindow, nullptr, instance, nullptr);
    }
  } else if (mode == FullScreen) {
    mainWindow = 0;
    for (UINT i = 0; i < monitorCount; ++i) {
      MonitorInfo& record = monitors[i];
      if (record.monitor == nullptr) continue;
      const RECT& b = record.bounds;
      // The first window is created without an owner and becomes mainWindow; the later ones name
      // it as their owner. The order of the monitor records therefore decides which window the
      // render device is made for.
      record.window = CreateWindowExA(WS_EX_TOPMOST, kWindowClass, kWindowTitle, WS_POPUP | WS_VISIBLE, b.left, b.top,
                                      b.right - b.left, b.bottom - b.top, mainWindow, nullptr, instance, nullptr);
      if (record.window == 0) return E_FAIL;
      if (mainWindow == 0) mainWindow = record.window;
    }
  } else if (mode == TestWindow) {
    // The client area is 600 x 400 unless the run asked for another size.
    RECT area = {50, 50, 50 + runOptions.windowWidth, 50 + runOptions.windowHeight};
    const DWORD style = WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    // Grows the rectangle by the caption and frame, so that the client area, and not the whole
    // window, has the requested size.
    AdjustWindowRect(&area, style, FALSE);
    mainWindow = CreateWindowExA(0, kWindowClass, kWindowTitle, style, area.left, area.top, area.right - area.left,
                                 area.bottom - area.top, 0, nullptr, instance, nullptr);
  }
  if (mainWindow == 0) return E_FAIL;
  SetCursor(nullptr);
  return S_OK;
}

void ScreenSaverBase::RunPreviewPump() {
  // Set before the loop that tests it; the loop body never clears it, so that has to happen while
  // a message is dispatched.
  previewPumpActive = 1;
  PostMessageA(mainWindow, WM_USER, 0, 0);
  // The pump waits for the timer that only the preview window arms, so it
  // also stops when that window is missing or has gone.
  while (previewPumpActive && IsWindow(mainWindow)) {
    MSG message;
    const BOOL got = GetMessageA(&message, mainWindow, 0, 0);
    if (got == 0) {
      // GetMessageA has already removed WM_QUIT from the queue. Posting it again with the same
      // exit code lets RunLoop see it and end too.
      PostQuitMessage(static_cast<INT>(message.wParam));
      break;
    }
    // A negative result is an error and leaves no message to dispatch.
    if (got < 0) break;
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  previewPumpActive = 0;
}

// Drawing windows are found by class, the configuration dialog by title. Ask before
// CreateSaverWindows runs, or the search can find this process's own window.
bool ScreenSaverBase::AnotherInstanceRunning() {
  return FindWindowA(kWindowClass, nullptr) != 0 || FindWindowA(nullptr, kConfigurationTitle) != 0;
}
