#include "shell/screen_saver_base.h"

#include <cstdio>

#include "graphics/loading_screen.h"
#include "platform/system/dynamic_library.h"
#include "platform/system/process_command_line.h"
#include "platform/window/window.h"
#include "platform/window/window_messages.h"
#include "shell/command_line.h"
#include "shell/startup_trace.h"

ScreenSaverBase* g_screenSaver = nullptr;

ScreenSaverBase::ScreenSaverBase() : settings(kDefaultSettings) {
  g_screenSaver = this;
  adapters.log = &log;
}

void ScreenSaverBase::Initialize(HINSTANCE moduleInstance) {
  // A host's window is looked at first: the desktop picture comes from it.
  if (runOptions.host.Requested() && !PrepareHostMode()) return;
  InitDefaults();
  if (runOptions.log) logEnabled = true;
  // Common controls need no registration here: the dialog host builds them.
  instance = moduleInstance;
  mode = ParseCommandLine(GetCommandLineA());
  if (hostWindow != 0) mode = FullScreen;  // whatever switch came with it

  log.enabled = logEnabled;
  if (mode == Preview || mode == FullScreen || mode == TestWindow) {
    log.Open("Saver_Log.txt");
  } else if (mode == Configure) {
    log.Open("Config_Log.txt");
  }

  // The Direct3D object and the adapter list; a failure has shown its box.
  mayRun = adapters.Create() == 0;
  if (hostWindow == 0 && AnotherInstanceRunning()) mayRun = false;
  if (!mayRun) {
    if (hostWindow != 0) exitCode = 1;  // a host is told that its saver could not run
    return;
  }

  if (mode == TestWindow && !TestWindowFitsDevice()) {
    mayRun = false;
    exitCode = 2;
    return;
  }
  InspectDevices();
  EnumerateMonitors();
  if (mode == Preview || mode == FullScreen || mode == TestWindow) {
    if (FAILED(CreateSaverWindows())) log.Write("Cannot create Saver Window!");
    log.Write("Create Saver Window complete");
  }
  if (hostWindow != 0 && mainWindow == 0) {
    // Without the host's window there is nowhere to draw.
    std::fprintf(stderr, "oceloft: cannot draw into window 0x%llx\n", static_cast<unsigned long long>(hostWindow));
    exitCode = 1;
    mayRun = false;
    return;
  }
  if (mode == Preview) RunPreviewPump();
}

INT ScreenSaverBase::Run() {
  if (!mayRun) return 0;
  switch (mode) {
    case Configure: ShowConfigDialog(); break;
    case ChangePassword: RunPasswordChange(); break;
    case Preview:
    case FullScreen:
    case TestWindow:
      LoadSettings(settings);
      ApplySettingOverrides(runOptions.settings, settings);
      LoadExtraSettings();
      SelectSettingsMode();
      RunLoop();
      DestroyWindow(mainWindow);
      if (hostWindow != 0) LeaveHostRun();
      break;
  }
  return 0;
}

SaverMode ScreenSaverBase::ParseCommandLine(const char* text) { return ParseSaverCommandLine(text, parentWindow); }

void ScreenSaverBase::RunPasswordChange() {
  // Changing the password belongs to the system's password provider; where
  // there is none the library does not load and nothing happens.
  HMODULE library = LoadLibraryA("MPR.DLL");
  if (library == nullptr) return;
  using ChangePasswordProc = DWORD (*)(const char* provider, HWND parent, DWORD, DWORD);
  if (auto change = reinterpret_cast<ChangePasswordProc>(GetProcAddress(library, "PwdChangePasswordA"))) {
    change("SCRSAVE", parentWindow, 0, 0);
  }
  FreeLibrary(library);
}

void ScreenSaverBase::InitExtraControls(DialogControls&) {}

LRESULT ScreenSaverBase::OnExtraCommand(DialogControls&, UINT, WPARAM, LPARAM) { return 0; }

LRESULT ScreenSaverBase::DefaultWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(window, message, wParam, lParam);
}

// The aquarium replaces these three; the framework's own draw nothing.
HRESULT ScreenSaverBase::RestoreDeviceState(IDirect3DDevice8*) { return S_OK; }
HRESULT ScreenSaverBase::AdvanceFrame(IDirect3DDevice8*, float) { return S_OK; }
HRESULT ScreenSaverBase::RenderFrame(IDirect3DDevice8*) { return S_OK; }

// The loading screen is the framework's own (graphics draws it).
HRESULT ScreenSaverBase::ShowLoadingScreen(IDirect3DDevice8* device) {
  const HRESULT result = ::ShowLoadingScreen(device, overlay.overlayQuad, flipParity, &log,
                                             [this] { BeginSceneLoad(); });
  TraceStartup("loading-picture");
  return result;
}

HRESULT ScreenSaverBase::LoadScene(IDirect3DDevice8*) { return 0; }
HRESULT ScreenSaverBase::FinishSceneLoad(IDirect3DDevice8*) { return 0; }
HRESULT ScreenSaverBase::ReleaseScene() { return 0; }
