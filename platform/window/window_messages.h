// The thread's message queue: messages posted by the saver, events of its
// SDL windows and X child windows turned into the WM_ messages of the
// window procedures, timers as due times, and the end of the process's
// run (WM_QUIT) when SDL reports SDL_QUIT or SIGTERM / SIGINT arrives.
//
// Event translation:
//   key press                      WM_KEYDOWN
//   mouse button press             WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN
//   pointer motion                 WM_MOUSEMOVE (only when the pointer moved)
//   the saver's windows lose or    WM_ACTIVATEAPP, wParam 0 or 1 (to the window
//   gain the input focus           concerned; only a saver that had the focus
//                                  can lose it)
//   close request                  WM_CLOSE
//   exposure                       WM_PAINT (once the queue is otherwise empty)
//   X child destroyed by others    WM_DESTROY, sent at once; the handle is gone
//   SDL_QUIT, SIGTERM, SIGINT      WM_QUIT
//   the session announces a        WM_POWERBROADCAST to every top-level window,
//   suspend (power_events.h)       PBT_APMQUERYSUSPEND, then PBT_APMSUSPEND
// Timers fire as WM_TIMER with the timer id in wParam when nothing else
// is waiting, like the system's.
#pragma once

#include "platform/win32/win32.h"

struct MSG {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

constexpr UINT PM_NOREMOVE = 0;
constexpr UINT PM_REMOVE = 1;

// The next message for `window` (0: any), removed with PM_REMOVE. FALSE
// when none is waiting. WM_QUIT is returned whatever the filter.
BOOL PeekMessageA(MSG* message, HWND window, UINT first, UINT last, UINT remove);
// Waits for the next message; FALSE when it is WM_QUIT, -1 when `window`
// does not exist (or is destroyed while waiting).
BOOL GetMessageA(MSG* message, HWND window, UINT first, UINT last);
// Returns when a message may be waiting (or after a short while).
void WaitMessage();
// Nothing to translate: key presses arrive as WM_KEYDOWN only.
inline BOOL TranslateMessage(const MSG*) { return FALSE; }
// Calls the procedure of the message's window; 0 for unknown windows.
LRESULT DispatchMessageA(const MSG* message);
// Calls the window's procedure directly.
LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(INT exitCode);

// A timer that posts WM_TIMER (wParam = id) every `milliseconds`; setting
// an existing id again restarts it. Returns the id, 0 on failure.
std::uintptr_t SetTimer(HWND window, std::uintptr_t id, UINT milliseconds, void* unusedProc);
BOOL KillTimer(HWND window, std::uintptr_t id);

// What the system does with a window message nobody handled. Our windows
// need no default processing (SDL and X move, size and frame them), so
// the answer is always 0.
inline LRESULT DefWindowProcA(HWND, UINT, WPARAM, LPARAM) { return 0; }

// Discards every waiting message, timer and pending quit (tests).
void ResetMessageQueueForTesting();
