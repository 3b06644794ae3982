// The desktop as a screen-saver host of the X Window System keeps it for
// its savers. By the time the host starts a saver its own black window
// covers the screen, so the saver cannot take the picture itself: the host
// takes it before it blanks, keeps it in a pixmap, and names the pixmap in
// the property _SCREENSAVER_SCREENSHOT (type PIXMAP) of the window it
// hands the saver. Its settings tool does the same for its preview window.
#pragma once

#include <memory>

#include "platform/screen/screen_capture.h"

// The host's picture for `window`, the whole pixmap converted like a
// capture of the screen. Null when there is no display, no property, or
// the pixmap cannot be read.
std::unique_ptr<DesktopBitmap> HostDesktopPicture(unsigned long window);

// Whether the user lets savers show the desktop: the host's setting
// "grabDesktopImages" in HOME/.xscreensaver (true when the file or the
// line is missing, as for the host's own savers).
bool HostAllowsDesktopPictures(const char* home);
