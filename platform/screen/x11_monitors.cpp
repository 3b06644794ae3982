#include "platform/screen/x11_monitors.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xinerama.h>
#include <X11/extensions/Xrandr.h>

#include <algorithm>

namespace x11_monitors {
namespace {

bool Same(const MonitorArea& a, const MonitorArea& b) {
  return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

// XRandR's active monitors (version 1.5 and later); `primary` is the index
// of the one it calls primary, or -1.
std::vector<MonitorArea> RandrMonitors(Display* display, int& primary) {
  std::vector<MonitorArea> areas;
  primary = -1;
  int eventBase = 0, errorBase = 0, major = 0, minor = 0;
  if (!XRRQueryExtension(display, &eventBase, &errorBase) || !XRRQueryVersion(display, &major, &minor)) return areas;
  if (major < 1 || (major == 1 && minor < 5)) return areas;
  int count = 0;
  XRRMonitorInfo* monitors = XRRGetMonitors(display, DefaultRootWindow(display), True, &count);
  for (int i = 0; monitors != nullptr && i < count; ++i) {
    if (monitors[i].width <= 0 || monitors[i].height <= 0) continue;
    if (monitors[i].primary && primary < 0) primary = static_cast<int>(areas.size());
    areas.push_back({monitors[i].x, monitors[i].y, monitors[i].width, monitors[i].height});
  }
  if (monitors != nullptr) XRRFreeMonitors(monitors);
  return areas;
}

// The heads of an active Xinerama; empty when Xinerama is off.
std::vector<MonitorArea> XineramaHeads(Display* display) {
  std::vector<MonitorArea> areas;
  int eventBase = 0, errorBase = 0;
  if (!XineramaQueryExtension(display, &eventBase, &errorBase) || !XineramaIsActive(display)) return areas;
  int count = 0;
  XineramaScreenInfo* heads = XineramaQueryScreens(display, &count);
  for (int i = 0; heads != nullptr && i < count; ++i) {
    if (heads[i].width <= 0 || heads[i].height <= 0) continue;
    areas.push_back({heads[i].x_org, heads[i].y_org, heads[i].width, heads[i].height});
  }
  if (heads != nullptr) XFree(heads);
  return areas;
}

}  // namespace

std::vector<MonitorArea> ScreenMonitors(_XDisplay* display) {
  std::vector<MonitorArea> areas;
  if (display == nullptr) return areas;
  int primary = -1;
  std::vector<MonitorArea> randr = RandrMonitors(display, primary);
  std::vector<MonitorArea> heads = XineramaHeads(display);
  if (heads.size() > randr.size()) {
    // Xinerama joins several screens, of which XRandR describes only the
    // first: the heads are the monitors, and the first is the primary
    // unless XRandR's primary is one of them.
    const int randrPrimary = primary;
    areas = heads;
    primary = -1;
    for (std::size_t i = 0; randrPrimary >= 0 && i < areas.size(); ++i) {
      if (Same(areas[i], randr[randrPrimary])) primary = static_cast<int>(i);
    }
  } else {
    areas = randr;
  }
  if (areas.empty()) {
    const int screen = DefaultScreen(display);
    areas.push_back({0, 0, DisplayWidth(display, screen), DisplayHeight(display, screen)});
  }
  if (primary > 0) std::rotate(areas.begin(), areas.begin() + primary, areas.begin() + primary + 1);
  return areas;
}

}  // namespace x11_monitors
