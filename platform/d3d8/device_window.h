// Where the OpenGL device finds the SDL window behind a window handle.
//
// The shell's windows register themselves here when they are created and
// unregister before they are destroyed. A device made for a registered
// handle draws into that window: its back buffer is shown stretched over
// the window's client area, and the device is lost while the window is
// minimised or hidden. A device made for handle 0, or for a handle nobody
// registered, renders into a hidden surface of its own of the back-buffer
// size (tests, the media gallery, headless runs); it is never lost by
// itself.
//
// The window must be made with SDL_WINDOW_OPENGL. Create it only after
// Direct3DCreate8, which sets SDL's GL attributes (2.1 compatibility, no
// depth buffer: the device keeps its own) that the window's surface takes.
#pragma once

#include "platform/win32/win32.h"

struct SDL_Window;

namespace d3d8 {

// Starts SDL's video, if not started yet, with the driver named in
// SDL_VIDEODRIVER ("x11" when it is unset): never one SDL picks by
// itself, so a saver that cannot reach its X display does not draw on,
// unseen, through the off-screen driver. False when that driver does not
// start, or SDL took another one.
bool StartVideo();

void RegisterDeviceWindow(HWND handle, SDL_Window* window);
void UnregisterDeviceWindow(HWND handle);
// The window registered for `handle`, or null.
SDL_Window* FindDeviceWindow(HWND handle);

}  // namespace d3d8
