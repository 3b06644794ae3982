// The monitors of an X screen, as the display reports them: XRandR's
// monitors (whose primary it names), or the Xinerama heads where Xinerama
// joins several screens into one, or else the whole screen as one.
#pragma once

#include <vector>

struct _XDisplay;

namespace x11_monitors {

// A monitor's area in root-window coordinates.
struct MonitorArea {
  int x = 0, y = 0, width = 0, height = 0;
};

// The primary monitor first, then the others in the display's order.
// Empty without a display.
std::vector<MonitorArea> ScreenMonitors(_XDisplay* display);

}  // namespace x11_monitors
