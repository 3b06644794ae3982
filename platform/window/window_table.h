// The window layer's bookkeeping, shared by the windows and the message
// queue (not for use outside platform/window).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/window/window.h"

struct SDL_Window;

namespace window_table {

struct WindowRecord {
  HWND handle = 0;
  WNDPROC procedure = nullptr;
  HWND owner = 0;
  SDL_Window* sdlWindow = nullptr;  // null for an X child window
  std::uint32_t sdlId = 0;
  bool needsPaint = false;
  bool hasFocus = false;
  HCURSOR classCursor = nullptr;  // the cursor of the window's class
};

WindowRecord* Find(HWND handle);
WindowRecord* FindBySdlId(std::uint32_t id);
// Every window, oldest first; the per-frame paths walk this without copying.
const std::vector<std::unique_ptr<WindowRecord>>& Records();
// Handles of every window, oldest first (a copy, safe while windows go).
std::vector<HWND> Handles();
// A window that X destroyed under us: WM_DESTROY, then it is forgotten.
void DestroyedElsewhere(HWND handle);
// Notes where the pointer is now, so that a motion event that reports the
// same place (SDL sends one when a window appears under the pointer) is
// not taken for a move.
void RememberPointer();
// The pointer moved over a window: it is sent WM_SETCURSOR, and when its
// procedure leaves the message to the default, the class's cursor shows
// (as the system does), so that the cursor follows the window it is over.
void PointerOver(HWND handle);
// Its waiting messages and its timers die with a window.
void DropMessagesOf(HWND handle);

}  // namespace window_table
