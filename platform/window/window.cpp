#include "platform/window/window.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>

#include <cstring>
#include <memory>
#include <string>

#include "platform/d3d8/device_window.h"
#include "platform/window/dib_image.h"
#include "platform/window/foreign_window.h"
#include "platform/window/monitors.h"
#include "platform/window/window_messages.h"
#include "platform/window/window_table.h"
#include "platform/window/x11_display.h"

namespace {

struct ClassRecord {
  WNDCLASSA description;
  std::string name;
};

std::vector<ClassRecord>& Classes() {
  static std::vector<ClassRecord> classes;
  return classes;
}

std::vector<std::unique_ptr<window_table::WindowRecord>>& MutableRecords() {
  static std::vector<std::unique_ptr<window_table::WindowRecord>> records;
  return records;
}

// Handles of headless windows: above every X window id, so the two never meet.
HWND g_nextOwnHandle = 0x100000001ull;

const ClassRecord* FindClass(const char* name) {
  if (name == nullptr) return nullptr;
  for (const ClassRecord& entry : Classes()) {
    if (entry.name == name) return &entry;
  }
  return nullptr;
}

bool EnsureVideo() {
  // Read when events arrive, so they hold even when the Direct3D stand-in
  // started SDL's video first: a window that loses the focus stays where it
  // is, and the click that gives a window the focus still counts as a click.
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  return d3d8::StartVideo();
}

// The X window id of an SDL window on X, or 0 (headless).
HWND XWindowOf(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) {
    return static_cast<HWND>(info.info.x11.window);
  }
  return 0;
}

void SetIcon(SDL_Window* window, HICON icon) {
  if (icon == nullptr) return;
  BitmapPixels& picture = *static_cast<BitmapPixels*>(icon);
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(picture.pixels.data(), picture.width, picture.height, 32,
                                                            picture.width * 4, SDL_PIXELFORMAT_BGRA32);
  if (surface == nullptr) return;
  SDL_SetWindowIcon(window, surface);
  SDL_FreeSurface(surface);
}

HWND CreateSdlWindow(const ClassRecord& windowClass, DWORD exStyle, const char* title, DWORD style, INT x, INT y,
                     INT width, INT height, SDL_Window*& made) {
  made = nullptr;
  if (!EnsureVideo()) return 0;
  Uint32 flags = SDL_WINDOW_OPENGL;
  flags |= (style & WS_VISIBLE) ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN;
  if ((style & WS_CAPTION) != WS_CAPTION) flags |= SDL_WINDOW_BORDERLESS;
  if (exStyle & WS_EX_TOPMOST) flags |= SDL_WINDOW_ALWAYS_ON_TOP | SDL_WINDOW_SKIP_TASKBAR;
  made = SDL_CreateWindow(title != nullptr ? title : "", x, y, width > 0 ? width : 1, height > 0 ? height : 1, flags);
  if (made == nullptr) return 0;
  window_table::RememberPointer();
  SetIcon(made, windowClass.description.hIcon);
  const HWND xWindow = XWindowOf(made);
  if (xWindow != 0) x11::PrepareSdlWindow(xWindow, windowClass.name.c_str());
  const HWND handle = xWindow != 0 ? xWindow : g_nextOwnHandle++;
  if (exStyle & WS_EX_TOPMOST) SDL_RaiseWindow(made);
  return handle;
}

// A borderless topmost window is one of the full-screen saver's: it
// must cover its monitor exactly, with no frame and nothing above it.
bool IsFullScreenStyle(DWORD exStyle, DWORD style) {
  return (style & WS_POPUP) && !(style & WS_CHILD) && (exStyle & WS_EX_TOPMOST);
}

// A full-screen window on X. A window manager that speaks EWMH is asked
// to show it full screen (_NET_WM_STATE_FULLSCREEN, set before the
// window is mapped): it then neither frames nor moves it. Any other
// window manager (or none) never sees it: it is override-redirect, and
// the first one holds the keyboard and the pointer, so that no other
// program's window takes the input from under the saver.
HWND CreateFullScreenSdlWindow(const ClassRecord& windowClass, DWORD exStyle, const char* title, DWORD style, INT x,
                               INT y, INT width, INT height, bool owned, SDL_Window*& made) {
  made = nullptr;
  if (!EnsureVideo()) return 0;
  const char* driver = SDL_GetCurrentVideoDriver();
  const bool onX = driver != nullptr && std::strcmp(driver, "x11") == 0 && x11::Available();
  if (!onX) return CreateSdlWindow(windowClass, exStyle, title, style, x, y, width, height, made);
  const bool managed = x11::WindowManagerDoesFullScreen();
  if (!managed) SDL_SetHintWithPriority(SDL_HINT_X11_FORCE_OVERRIDE_REDIRECT, "1", SDL_HINT_OVERRIDE);
  const HWND handle = CreateSdlWindow(windowClass, exStyle, title, style & ~WS_VISIBLE, x, y, width, height, made);
  if (!managed) SDL_SetHintWithPriority(SDL_HINT_X11_FORCE_OVERRIDE_REDIRECT, "0", SDL_HINT_OVERRIDE);
  if (handle == 0 || made == nullptr) return handle;
  if (managed) x11::AskForFullScreen(handle);
  if (!(style & WS_VISIBLE)) return handle;
  SDL_ShowWindow(made);
  SDL_RaiseWindow(made);
  if (!managed && !owned) {
    // SDL takes the grabs while the window has the input focus.
    SDL_SetWindowKeyboardGrab(made, SDL_TRUE);
    SDL_SetWindowGrab(made, SDL_TRUE);
    x11::TakeInputFocus(handle);
  }
  return handle;
}

void ReleaseWindow(window_table::WindowRecord& record, bool alreadyGone) {
  if (record.sdlWindow != nullptr) {
    d3d8::UnregisterDeviceWindow(record.handle);
    SDL_DestroyWindow(record.sdlWindow);
  } else if (!alreadyGone) {
    x11::DestroyChildWindow(record.handle);
  }
}

void Forget(HWND handle) {
  window_table::DropMessagesOf(handle);
  auto& records = MutableRecords();
  for (auto it = records.begin(); it != records.end(); ++it) {
    if ((*it)->handle == handle) {
      records.erase(it);
      return;
    }
  }
}

}  // namespace

namespace window_table {

WindowRecord* Find(HWND handle) {
  if (handle == 0) return nullptr;
  for (auto& record : MutableRecords()) {
    if (record->handle == handle) return record.get();
  }
  return nullptr;
}

WindowRecord* FindBySdlId(std::uint32_t id) {
  for (auto& record : MutableRecords()) {
    if (record->sdlWindow != nullptr && record->sdlId == id) return record.get();
  }
  return nullptr;
}

const std::vector<std::unique_ptr<WindowRecord>>& Records() { return MutableRecords(); }

std::vector<HWND> Handles() {
  std::vector<HWND> handles;
  for (auto& record : MutableRecords()) handles.push_back(record->handle);
  return handles;
}

void PointerOver(HWND handle) {
  const WindowRecord* record = Find(handle);
  if (record == nullptr) return;
  const HCURSOR classCursor = record->classCursor;
  const LPARAM hit = static_cast<LPARAM>(HTCLIENT) | (static_cast<LPARAM>(WM_MOUSEMOVE) << 16);
  if (SendMessageA(handle, WM_SETCURSOR, static_cast<WPARAM>(handle), hit) == 0) SetCursor(classCursor);
}

void DestroyedElsewhere(HWND handle) {
  WindowRecord* record = Find(handle);
  if (record == nullptr) return;
  const WNDPROC procedure = record->procedure;
  ReleaseWindow(*record, true);
  Forget(handle);
  if (procedure != nullptr) procedure(handle, WM_DESTROY, 0, 0);
}

}  // namespace window_table

ATOM RegisterClassA(const WNDCLASSA* windowClass) {
  if (windowClass == nullptr || windowClass->lpszClassName == nullptr || windowClass->lpfnWndProc == nullptr) return 0;
  if (FindClass(windowClass->lpszClassName) != nullptr) return 0;  // already registered
  Classes().push_back(ClassRecord{*windowClass, windowClass->lpszClassName});
  return static_cast<ATOM>(Classes().size());
}

HWND CreateWindowExA(DWORD exStyle, const char* className, const char* title, DWORD style, INT x, INT y, INT width,
                     INT height, HWND parentOrOwner, void*, HINSTANCE, void*) {
  const ClassRecord* windowClass = FindClass(className);
  if (windowClass == nullptr) return 0;
  auto record = std::make_unique<window_table::WindowRecord>();
  record->procedure = windowClass->description.lpfnWndProc;
  record->classCursor = windowClass->description.hCursor;
  if (style & WS_CHILD) {
    record->handle = x11::CreateChildWindow(parentOrOwner, x, y, width, height);
    if (record->handle == 0) return 0;
    record->needsPaint = true;
  } else {
    // Positions are the system's (the primary monitor at (0, 0)).
    const POINT origin = PrimaryMonitorOrigin();
    x += origin.x;
    y += origin.y;
    record->handle = IsFullScreenStyle(exStyle, style)
                         ? CreateFullScreenSdlWindow(*windowClass, exStyle, title, style, x, y, width, height,
                                                     parentOrOwner != 0, record->sdlWindow)
                         : CreateSdlWindow(*windowClass, exStyle, title, style, x, y, width, height, record->sdlWindow);
    if (record->handle == 0) return 0;
    record->sdlId = SDL_GetWindowID(record->sdlWindow);
    record->owner = parentOrOwner;
    d3d8::RegisterDeviceWindow(record->handle, record->sdlWindow);
  }
  const HWND handle = record->handle;
  MutableRecords().push_back(std::move(record));
  if (SendMessageA(handle, WM_CREATE, 0, 0) == -1) {
    DestroyWindow(handle);
    return 0;
  }
  return handle;
}

HWND AdoptWindowA(const char* className, HWND foreign) {
  const ClassRecord* windowClass = FindClass(className);
  if (windowClass == nullptr || foreign == 0 || window_table::Find(foreign) != nullptr || !EnsureVideo()) return 0;
  SDL_Window* wrapped = foreign_window::Wrap(foreign);
  if (wrapped == nullptr) return 0;
  auto record = std::make_unique<window_table::WindowRecord>();
  record->handle = foreign;
  record->procedure = windowClass->description.lpfnWndProc;
  record->sdlWindow = wrapped;
  record->sdlId = SDL_GetWindowID(wrapped);
  d3d8::RegisterDeviceWindow(foreign, wrapped);
  MutableRecords().push_back(std::move(record));
  if (SendMessageA(foreign, WM_CREATE, 0, 0) == -1) {
    DestroyWindow(foreign);
    return 0;
  }
  return foreign;
}

BOOL DestroyWindow(HWND window) {
  if (window_table::Find(window) == nullptr) return FALSE;
  // Owned windows go first, as on the system.
  for (HWND other : window_table::Handles()) {
    const window_table::WindowRecord* record = window_table::Find(other);
    if (record != nullptr && record->owner == window) DestroyWindow(other);
  }
  SendMessageA(window, WM_DESTROY, 0, 0);
  window_table::WindowRecord* record = window_table::Find(window);
  if (record == nullptr) return TRUE;  // destroyed again from inside its WM_DESTROY
  ReleaseWindow(*record, false);
  Forget(window);
  return TRUE;
}

BOOL IsWindow(HWND window) {
  if (window_table::Find(window) != nullptr) return TRUE;
  return x11::WindowExists(window) ? TRUE : FALSE;
}

BOOL GetClientRect(HWND window, RECT* rect) {
  if (rect == nullptr) return FALSE;
  int width = 0, height = 0;
  const window_table::WindowRecord* record = window_table::Find(window);
  if (record != nullptr && record->sdlWindow != nullptr) {
    SDL_GetWindowSize(record->sdlWindow, &width, &height);
  } else if (!x11::GetWindowSize(window, width, height)) {
    return FALSE;
  }
  *rect = RECT{0, 0, width, height};
  return TRUE;
}

HWND FindWindowA(const char* className, const char* title) { return x11::FindTopLevelWindow(className, title); }

HICON LoadIconA(HINSTANCE, UINT id) { return const_cast<BitmapPixels*>(LoadResourcePicture(3, id)); }

HCURSOR LoadCursorA(HINSTANCE, UINT id) {
  static char arrow = 0;
  return id == IDC_ARROW ? &arrow : nullptr;
}

HBRUSH GetStockObject(INT object) {
  static char black = 0;
  return object == BLACK_BRUSH ? &black : nullptr;
}

HCURSOR SetCursor(HCURSOR cursor) {
  static HCURSOR current = nullptr;
  const HCURSOR previous = current;
  current = cursor;
  // SDL shows or hides the pointer over all its windows at once; the
  // pointer is over one of them at a time, and WM_SETCURSOR sets it for
  // that one whenever it moves.
  const int wanted = cursor != nullptr ? SDL_ENABLE : SDL_DISABLE;
  if (SDL_WasInit(SDL_INIT_VIDEO) && SDL_ShowCursor(SDL_QUERY) != wanted) SDL_ShowCursor(wanted);
  return previous;
}
