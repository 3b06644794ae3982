// The window layer's own connection to the X display (SDL keeps its own):
// the preview's child windows, their events, painting pictures into them,
// and the look at other programs' top-level windows.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/screen/x11_monitors.h"

#include "platform/win32/win32.h"
#include "platform/window/bitmap.h"

struct _XDisplay;

namespace x11 {

// False when there is no X display to talk to (DISPLAY unset, or its
// server refuses the connection).
bool Available();
// The connection itself (null without a display), for the window layer's
// other X code; its error handler only notes errors.
_XDisplay* SharedConnection();

// A black child window of `parent` at the given place, mapped, with
// exposure and destruction reported, that keeps the parent's size when the
// parent is resized. 0 when the parent does not exist.
HWND CreateChildWindow(HWND parent, int x, int y, int width, int height);
void DestroyChildWindow(HWND window);

// Whether an X window exists, and its size.
bool WindowExists(HWND window);
bool GetWindowSize(HWND window, int& width, int& height);

// What happened to the child windows since the last look.
struct ChildEvents {
  void (*exposed)(HWND window);
  void (*destroyed)(HWND window);
};
void ReadChildEvents(const ChildEvents& handlers);
// The connection's descriptor, to wait on; -1 without a display.
int ConnectionFd();

void PutPicture(HWND window, const BitmapPixels& picture);

// Gives one of SDL's windows the black background and the class "Oceloft"
// that other instances look for.
void PrepareSdlWindow(HWND window, const char* className);

// A top-level window with this WM_CLASS class or this title (either may
// be null); 0 when there is none.
HWND FindTopLevelWindow(const char* className, const char* title);

// Whether a window manager runs that speaks EWMH and shows windows full
// screen when asked (_NET_SUPPORTING_WM_CHECK, _NET_SUPPORTED).
bool WindowManagerDoesFullScreen();
// Asks for a window not yet mapped to be shown full screen and above
// others, and kept off the task bar.
void AskForFullScreen(HWND window);
// Gives a mapped window the input focus (waits a short while for the
// server to show it mapped).
void TakeInputFocus(HWND window);

// The display's monitors in root coordinates, the primary first; empty
// without a display.
std::vector<x11_monitors::MonitorArea> Monitors();

}  // namespace x11
