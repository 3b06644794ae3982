// The display devices: the X display's monitors (XRandR names the
// primary; Xinerama heads where Xinerama joins screens), or SDL's display
// list where SDL does not draw on X. Every display is attached to the
// desktop; the first is the primary one. Positions are the system's:
// the primary monitor's top-left corner is (0, 0), whatever its place on
// the X screen, and window positions are taken in the same coordinates.
//
// Test hook: OCELOFT_TEST_MONITORS=N in the environment (or
// SetFakeMonitorCountForTesting) splits the first display into N monitors
// side by side, so that a machine with one screen (Xvfb) shows what the
// saver does with several.
#pragma once

#include "platform/win32/win32.h"

using HMONITOR = void*;

struct DISPLAY_DEVICEA {
  DWORD cb;
  char DeviceName[32];
  char DeviceString[128];
  DWORD StateFlags;
  char DeviceID[128];
  char DeviceKey[128];
};

struct DEVMODEA {
  POINT dmPosition;
  DWORD dmBitsPerPel;
  DWORD dmPelsWidth;
  DWORD dmPelsHeight;
  DWORD dmDisplayFrequency;
};

constexpr DWORD DISPLAY_DEVICE_ATTACHED_TO_DESKTOP = 0x00000001;
constexpr DWORD DISPLAY_DEVICE_PRIMARY_DEVICE = 0x00000004;
constexpr DWORD DISPLAY_DEVICE_MIRRORING_DRIVER = 0x00000008;
constexpr DWORD ENUM_CURRENT_SETTINGS = 0xFFFFFFFFu;
constexpr DWORD MONITOR_DEFAULTTONULL = 0;

// Device `index` (from 0) of the display list; FALSE past the end.
BOOL EnumDisplayDevicesA(const char* device, DWORD index, DISPLAY_DEVICEA* info, DWORD flags);
// The current mode and position of the named device.
BOOL EnumDisplaySettingsA(const char* deviceName, DWORD mode, DEVMODEA* settings);
// The monitor that shares the most area with `rect`; null when none does.
HMONITOR MonitorFromRect(const RECT* rect, DWORD flags);

// Where the primary monitor's top-left corner lies on the X screen (or in
// SDL's coordinates): what turns a position of the system's into one of
// the display's.
POINT PrimaryMonitorOrigin();

// 0 goes back to the environment's choice (or the real list).
void SetFakeMonitorCountForTesting(int count);
