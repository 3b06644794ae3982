// The saver window's messages: what ends the saver, the timers, and the
// preview's picture.
#include "platform/window/bitmap.h"
#include "platform/window/window.h"
#include "platform/window/window_messages.h"
#include "shell/screen_saver_base.h"

namespace {

constexpr UINT kPreviewBitmapId = 432;
constexpr std::uintptr_t kPreviewPumpTimer = 1;
constexpr std::uintptr_t kFrameCountTimer = 7;

bool IsEndingSysCommand(WPARAM command) {
  return command == SC_CLOSE || command == SC_NEXTWINDOW || command == SC_PREVWINDOW || command == SC_SCREENSAVE;
}

}  // namespace

// Messages that arrive while no application object exists still get default handling.
LRESULT SaverWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (g_screenSaver == nullptr) return DefWindowProcA(window, message, wParam, lParam);
  return g_screenSaver->WindowProc(window, message, wParam, lParam);
}

// A case that breaks goes on to the virtual DefaultWindowProc; one that returns keeps the message
// from it.
LRESULT ScreenSaverBase::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      if (mode == Preview) previewBitmap = LoadBitmapA(instance, kPreviewBitmapId);
      break;
    case WM_DESTROY:
    // Only raises the flag. Returning here keeps WM_CLOSE from its default handling; Run destroys
    // the window once RunLoop has returned.
    case WM_CLOSE: quitRequested = true; return 1;
    case WM_PAINT:
      if (mode != Preview) break;
      // Stretched over the host's preview area, however large it is: the
      // settings tools of X desktops give far more than 150 x 115.
      PaintBitmapToFit(window, previewBitmap);
      return 0;
    case WM_ACTIVATEAPP:
      // A zero wParam means that the application is losing activation.
      if (wParam == 0 && mode != TestWindow) return TryEndSaver();
      break;
    case WM_SETCURSOR:
      // Reports the cursor as handled, so that default processing does not set one.
      if (mode == FullScreen) return 1;
      break;
    case WM_KEYDOWN:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
      if (mode != TestWindow) return TryEndSaver();
      break;
    case WM_SYSCOMMAND:
      if (mode == FullScreen && IsEndingSysCommand(wParam)) return TryEndSaver();
      break;
    case WM_MOUSEMOVE:
      if (mode != Preview && settings.ExitOnMouseMove) {
        // The budget starts at 30 and counts messages, not distance: thirty moves bring it to 0
        // and the thirty-first ends the saver.
        mouseMoveBudget -= 1;
        if (mouseMoveBudget < 0) return TryEndSaver();
      }
      break;
    case WM_TIMER:
      if (LOWORD(wParam) == kPreviewPumpTimer) {
        previewPumpActive = 0;
        KillTimer(window, kPreviewPumpTimer);
      } else if (LOWORD(wParam) == kFrameCountTimer) {
        // Publishes the frames counted since the previous tick, then starts a new count.
        framesPerSecond = framesThisSecond;
        framesThisSecond = 0;
      }
      break;
    case WM_POWERBROADCAST:
      if (wParam == PBT_APMSUSPEND) return TryEndSaver();
      break;
    // Starts a one-shot wait: after 500 ms the WM_TIMER case clears previewPumpActive and kills
    // the timer, which would otherwise keep firing.
    case WM_USER: SetTimer(window, kPreviewPumpTimer, 500, nullptr); break;
    default: break;
  }
  return DefaultWindowProc(window, message, wParam, lParam);
}
