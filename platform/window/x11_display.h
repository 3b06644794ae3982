// The window layer's own connection to the X display (SDL keeps its own):
// the preview's child windows, their events, painting pictures into them,
// and the look at other programs' top-level windows.
#pragma once

#include <cstdint>

#include "platform/window/bitmap.h"
#include "platform/win32/win32.h"

namespace x11 {

// False when there is no X display to talk to (DISPLAY unset, or its
// server refuses the connection).
bool Available();

// A black child window of `parent` at the given place, mapped, with
// exposure and destruction reported. 0 when the parent does not exist.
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

}  // namespace x11
