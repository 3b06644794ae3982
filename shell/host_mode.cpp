// Host mode: the saver draws into a window that a screen-saver host of the
// X Window System gives it (--root with XSCREENSAVER_WINDOW, or
// --window-id). It runs as in full screen, with three differences: the
// host's window is mainWindow (no window of our own, so nothing stacks
// over the host's), no input ends the saver (the host ends it with
// SIGTERM), and another running instance is no reason to stop (a host
// starts one saver per screen).
#include <cstdio>
#include <cstdlib>

#include <unistd.h>

#include "platform/window/foreign_window.h"
#include "platform/window/window.h"
#include "shell/screen_saver_base.h"

namespace {

constexpr const char* kWindowClass = "Oceloft";

}  // namespace

bool ScreenSaverBase::PrepareHostMode() {
  std::string problem;
  const HWND chosen = ChooseHostWindow(runOptions.host, std::getenv("XSCREENSAVER_WINDOW"),
                                       foreign_window::DefaultRoot(), problem);
  foreign_window::Facts facts;
  if (chosen == 0 && problem.empty()) problem = "cannot open the X display to find the root window";
  if (chosen == 0 || !foreign_window::Describe(chosen, facts, problem)) {
    std::fprintf(stderr, "oceloft: %s\n", problem.c_str());
    exitCode = 1;
    return false;
  }
  foreign_window::PrepareSdlFor(facts);
  // The host's window covers everything: a box would wait there unseen.
  setenv("OCELOFT_NO_DIALOGS", "1", 1);
  hostWindow = chosen;
  return true;
}

HRESULT ScreenSaverBase::AdoptHostWindow() {
  mainWindow = AdoptWindowA(kWindowClass, hostWindow);
  return mainWindow != 0 ? S_OK : E_FAIL;
}

void ScreenSaverBase::LeaveHostRun() {
  if (!shutdownDone) exitCode = 1;  // the loop never ran: its box went to standard error
  std::fflush(nullptr);
  _exit(exitCode);
}

void ScreenSaverBase::FollowHostWindowSize() {
  if (device == nullptr || !settings.UseDesktopSettings) return;
  RECT client = {};
  if (!GetClientRect(mainWindow, &client) || client.right <= 0 || client.bottom <= 0) return;
  const UINT width = static_cast<UINT>(client.right), height = static_cast<UINT>(client.bottom);
  if (width == presentParams.BackBufferWidth && height == presentParams.BackBufferHeight) return;
  presentParams.BackBufferWidth = width;
  presentParams.BackBufferHeight = height;
  char line[64];
  std::snprintf(line, sizeof line, "Host window resized to %ux%u.", width, height);
  log.Write(line);
  // Managed textures and buffers survive; the fixed state is set again.
  device->Reset(&presentParams);
  RestoreDeviceState(device);
  flipParity = 1;
}
