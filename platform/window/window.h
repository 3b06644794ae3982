// The saver's windows. A window class names the procedure that receives a
// window's messages (window_messages.h); a window is either
//   - an SDL window (made with SDL_WINDOW_OPENGL, so the Direct3D
//     stand-in can draw into it): WS_POPUP for a borderless one,
//     WS_EX_TOPMOST to keep it above all others, WS_CAPTION for an
//     ordinary captioned one; its handle is its X window id under X, a
//     handle of our own otherwise (headless); or
//   - with WS_CHILD, an X window inside a window of another program (the
//     preview), made with Xlib; its handle is its X window id.
// Sizes are client sizes: the window manager adds any frame outside them.
// Every SDL window is registered with the Direct3D stand-in under its
// handle and gets the black background of the class; WM_CREATE and
// WM_DESTROY reach the procedure as on the system.
#pragma once

#include "platform/win32/win32.h"

using WNDPROC = LRESULT (*)(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
using HICON = void*;
using HCURSOR = void*;
using HBRUSH = void*;
using ATOM = WORD;

struct WNDCLASSA {
  UINT style;
  WNDPROC lpfnWndProc;
  INT cbClsExtra;
  INT cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  HBRUSH hbrBackground;
  const char* lpszMenuName;
  const char* lpszClassName;
};

constexpr UINT CS_VREDRAW = 0x0001;
constexpr UINT CS_HREDRAW = 0x0002;
constexpr DWORD WS_POPUP = 0x80000000u;
constexpr DWORD WS_CHILD = 0x40000000u;
constexpr DWORD WS_VISIBLE = 0x10000000u;
constexpr DWORD WS_CAPTION = 0x00C00000u;
constexpr DWORD WS_SYSMENU = 0x00080000u;
constexpr DWORD WS_MINIMIZEBOX = 0x00020000u;
constexpr DWORD WS_EX_TOPMOST = 0x00000008u;
constexpr INT BLACK_BRUSH = 4;

ATOM RegisterClassA(const WNDCLASSA* windowClass);
HWND CreateWindowExA(DWORD exStyle, const char* className, const char* title, DWORD style, INT x, INT y, INT width,
                     INT height, HWND parentOrOwner, void* menu, HINSTANCE instance, void* parameter);
// Another program's X window (foreign_window.h) as a window of the class:
// the Direct3D stand-in draws into it, timers and messages reach the
// class's procedure, and WM_DESTROY arrives when its owner destroys it.
// Never a window of our own: DestroyWindow only forgets it. 0 when the
// class is unknown, the window is ours already, or SDL cannot wrap it.
HWND AdoptWindowA(const char* className, HWND foreign);
// Destroys the window and the windows it owns (WM_DESTROY to each).
BOOL DestroyWindow(HWND window);
BOOL IsWindow(HWND window);
// Our windows and any X window of the display.
BOOL GetClientRect(HWND window, RECT* rect);
// Client sizes are window sizes here: nothing to add.
inline BOOL AdjustWindowRect(RECT*, DWORD, BOOL) { return TRUE; }

// A top-level window of the display with the given class (WM_CLASS) or
// title; either may be null. Windows inside other windows (a preview
// child) are not top-level and never found. 0 when none, or no display.
HWND FindWindowA(const char* className, const char* title);

// The icon resource `id` (an .ico) of the executable, for a class.
HICON LoadIconA(HINSTANCE instance, UINT id);
// The arrow; the only cursor the saver uses.
HCURSOR LoadCursorA(HINSTANCE instance, UINT id);
constexpr UINT IDC_ARROW = 32512;
HBRUSH GetStockObject(INT object);
// Null hides the pointer over the saver's windows; the arrow shows it.
// Whenever the pointer moves over a window, the window is sent
// WM_SETCURSOR (wParam the window, lParam HTCLIENT and WM_MOUSEMOVE); one
// that leaves it to the default gets its class's cursor back, one that
// answers TRUE keeps the cursor as it is.
HCURSOR SetCursor(HCURSOR cursor);
constexpr WORD HTCLIENT = 1;
