/*
 * Answers the Win32 monitor queries from a list built afresh on each call, so no state but the
 * test count is kept between calls. The list comes from X or SDL with the primary first, may be
 * split for tests, and is then shifted so that the primary lies at (0, 0). Device names and
 * monitor handles are just positions in that list, so they hold only while the monitors stay the
 * same.
 */
#include "platform/window/monitors.h"

#include "platform/d3d8/device_window.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/window/x11_display.h"

namespace {

int g_fakeCount = 0;

// `bounds` is in X or SDL coordinates until VirtualScreenMonitors shifts it.
struct Monitor {
  SDL_Rect bounds;
  int bitsPerPixel;
  int refreshRate;
};

// The count set by a test wins over the environment. Text that is no number, or one outside 1 to
// 9, gives 0, which means no splitting.
int FakeCount() {
  if (g_fakeCount > 0) return g_fakeCount;
  const char* text = std::getenv("OCELOFT_TEST_MONITORS");
  const int count = text != nullptr ? std::atoi(text) : 0;
  return count >= 1 && count <= 9 ? count : 0;
}

// SDL's display list, where SDL does not draw on X (headless runs); its
// first display is the primary one.
std::vector<Monitor> SdlMonitors() {
  std::vector<Monitor> monitors;
  const int displays = SDL_GetNumVideoDisplays();
  for (int i = 0; i < displays; ++i) {
    Monitor monitor = {};
    // A display without bounds is left out, so later ones move up and positions here may differ
    // from SDL's indices.
    if (SDL_GetDisplayBounds(i, &monitor.bounds) != 0) continue;
    SDL_DisplayMode mode = {};
    if (SDL_GetCurrentDisplayMode(i, &mode) == 0) {
      // Only 16 and 32 are reported: a 24-bit mode counts as 32, a 15-bit one as 16. Without a
      // mode, depth and rate stay 0.
      monitor.bitsPerPixel = SDL_BITSPERPIXEL(mode.format) > 16 ? 32 : 16;
      monitor.refreshRate = mode.refresh_rate;
    }
    monitors.push_back(monitor);
  }
  return monitors;
}

// The X display's own monitors (XRandR, Xinerama), primary first: SDL's
// list knows neither the primary nor monitors that XRandR defines.
std::vector<Monitor> XMonitors() {
  std::vector<Monitor> monitors;
  SDL_DisplayMode mode = {};
  // The X areas carry no mode, so all monitors share that of SDL's display 0; if it is unknown
  // they get 32 bits and a rate of 0.
  const bool known = SDL_GetCurrentDisplayMode(0, &mode) == 0;
  for (const x11_monitors::MonitorArea& area : x11::Monitors()) {
    Monitor monitor = {};
    monitor.bounds = SDL_Rect{area.x, area.y, area.width, area.height};
    monitor.bitsPerPixel = known && SDL_BITSPERPIXEL(mode.format) <= 16 ? 16 : 32;
    monitor.refreshRate = known ? mode.refresh_rate : 0;
    monitors.push_back(monitor);
  }
  return monitors;
}

// Needs SDL's video started, since the driver name is null before that.
bool DrawsOnX() {
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver != nullptr && std::strcmp(driver, "x11") == 0 && x11::Available();
}

// The monitors in root (or SDL) coordinates, the primary first.
std::vector<Monitor> CurrentMonitors() {
  std::vector<Monitor> monitors;
  if (!d3d8::StartVideo()) return monitors;
  monitors = DrawsOnX() ? XMonitors() : SdlMonitors();
  if (monitors.empty()) monitors = SdlMonitors();
  const int fake = FakeCount();
  if (fake > 0 && !monitors.empty()) {
    const Monitor first = monitors.front();
    monitors.clear();
    for (int i = 0; i < fake; ++i) {
      Monitor part = first;
      part.bounds.x = first.bounds.x + first.bounds.w * i / fake;
      // The width is the next part's left edge minus this one's, so rounding leaves no gap or
      // overlap: 1000 pixels in 3 parts start at 0, 333 and 666 and are 333, 333 and 334 wide.
      part.bounds.w = first.bounds.x + first.bounds.w * (i + 1) / fake - part.bounds.x;
      monitors.push_back(part);
    }
  }
  return monitors;
}

// Positions as the system gives them: the primary monitor's top-left
// corner is (0, 0) and the others lie around it, left or above it at
// negative coordinates.
std::vector<Monitor> VirtualScreenMonitors(SDL_Point& primaryOrigin) {
  std::vector<Monitor> monitors = CurrentMonitors();
  // Copied before the loop, which shifts the first monitor too. With the primary at (1920, 0) and
  // another at (0, 0), the result is (0, 0) and (-1920, 0).
  primaryOrigin = monitors.empty() ? SDL_Point{0, 0} : SDL_Point{monitors.front().bounds.x, monitors.front().bounds.y};
  for (Monitor& monitor : monitors) {
    monitor.bounds.x -= primaryOrigin.x;
    monitor.bounds.y -= primaryOrigin.y;
  }
  return monitors;
}

std::vector<Monitor> VirtualScreenMonitors() {
  SDL_Point ignored;
  return VirtualScreenMonitors(ignored);
}

// Numbers start at 1, so index 0 is DISPLAY1. EnumDisplaySettingsA finds a monitor by building the
// same names again, so both must use this.
void DeviceName(int index, char (&name)[32]) { std::snprintf(name, sizeof name, "\\\\.\\DISPLAY%d", index + 1); }

}  // namespace

BOOL EnumDisplayDevicesA(const char*, DWORD index, DISPLAY_DEVICEA* info, DWORD) {
  const std::vector<Monitor> monitors = VirtualScreenMonitors();
  if (info == nullptr || index >= monitors.size()) return FALSE;
  std::memset(info, 0, sizeof *info);
  info->cb = sizeof *info;
  DeviceName(static_cast<int>(index), info->DeviceName);
  std::snprintf(info->DeviceString, sizeof info->DeviceString, "Display %u", static_cast<unsigned>(index + 1));
  info->StateFlags = DISPLAY_DEVICE_ATTACHED_TO_DESKTOP | (index == 0 ? DISPLAY_DEVICE_PRIMARY_DEVICE : 0);
  return TRUE;
}

// The mode number is ignored: any value gives the current mode.
BOOL EnumDisplaySettingsA(const char* deviceName, DWORD, DEVMODEA* settings) {
  if (deviceName == nullptr || settings == nullptr) return FALSE;
  const std::vector<Monitor> monitors = VirtualScreenMonitors();
  for (std::size_t i = 0; i < monitors.size(); ++i) {
    char name[32];
    DeviceName(static_cast<int>(i), name);
    if (std::strcmp(name, deviceName) != 0) continue;
    const Monitor& monitor = monitors[i];
    *settings = DEVMODEA{{monitor.bounds.x, monitor.bounds.y},
                         static_cast<DWORD>(monitor.bitsPerPixel),
                         static_cast<DWORD>(monitor.bounds.w),
                         static_cast<DWORD>(monitor.bounds.h),
                         static_cast<DWORD>(monitor.refreshRate)};
    return TRUE;
  }
  return FALSE;
}

HMONITOR MonitorFromRect(const RECT* rect, DWORD) {
  if (rect == nullptr) return nullptr;
  const std::vector<Monitor> monitors = VirtualScreenMonitors();
  long best = 0;
  HMONITOR chosen = nullptr;
  for (std::size_t i = 0; i < monitors.size(); ++i) {
    const SDL_Rect& b = monitors[i].bounds;
    // Zero or negative when the two do not overlap; edges that merely touch do not count.
    const long w = std::min<long>(rect->right, b.x + b.w) - std::max<long>(rect->left, b.x);
    const long h = std::min<long>(rect->bottom, b.y + b.h) - std::max<long>(rect->top, b.y);
    // A tie keeps the earlier monitor, so the primary wins one. With two monitors 1920 wide side
    // by side, a rectangle from 1800 to 2100 shares 120 columns with the first and 180 with the
    // second, which is chosen.
    if (w > 0 && h > 0 && w * h > best) {
      best = w * h;
      // Index plus one, so that the first monitor's handle is not null.
      chosen = reinterpret_cast<HMONITOR>(static_cast<std::uintptr_t>(i + 1));
    }
  }
  return chosen;
}

// (0, 0) when there are no monitors; CreateWindowExA adds this to the positions it is given.
POINT PrimaryMonitorOrigin() {
  SDL_Point origin = {0, 0};
  VirtualScreenMonitors(origin);
  return POINT{origin.x, origin.y};
}

void SetFakeMonitorCountForTesting(int count) { g_fakeCount = count; }
