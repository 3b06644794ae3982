// The saver's framework: the command line, the windows, the message loop,
// the Direct3D device, the settings record and the log belong to it. It
// reaches the aquarium only through the eighteen virtual operations,
// called at fixed points of start-up, the run and the end.
#pragma once

#include "core/log_file.h"
#include "graphics/adapter_list.h"
#include "graphics/render_device.h"
#include "overlay/overlay.h"
#include "platform/d3d8/d3d8.h"
#include "platform/win32/win32.h"
#include "platform/window/monitors.h"
#include "shell/run_options.h"
#include "shell/saver_mode.h"
#include "shell/saver_settings.h"

class DialogControls;

// One display device found at start-up.
struct MonitorInfo {
  HMONITOR monitor;  // null for a device that is not part of the desktop
  RECT bounds;       // in virtual-screen coordinates
  HWND window;       // its full-screen window, 0 otherwise
};

constexpr UINT kMaxMonitors = 9;

class ScreenSaverBase {
 public:
  ScreenSaverBase();
  virtual ~ScreenSaverBase() = default;
  ScreenSaverBase(const ScreenSaverBase&) = delete;
  ScreenSaverBase& operator=(const ScreenSaverBase&) = delete;

  // Start-up: defaults, command line, log, device list, single-instance
  // check, monitors and the windows of the mode.
  void Initialize(HINSTANCE instance);
  // Runs the mode chosen at start-up; always 0.
  INT Run();

  SaverMode ParseCommandLine(const char* text);

  void LoadSettings(SaverSettings& record);
  void SaveSettings(const SaverSettings& record);

  void RunPasswordChange();

  // The windows and the run (saver_windows.cpp, run_loop.cpp, window_proc.cpp).
  void EnumerateMonitors();
  HRESULT CreateSaverWindows();
  // Whether the test window's size (--window-size) fits what the device can
  // draw; says why not on standard error.
  bool TestWindowFitsDevice();
  void RunPreviewPump();
  // A top-level saver window or the configuration dialog of another
  // instance is on the display.
  bool AnotherInstanceRunning();
  // The device for mainWindow: 0 when made, 1 or 2 for the two failures.
  int CreateRenderDevice();
  void RunLoop();
  HRESULT StepFrame();
  LRESULT WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  INT TryEndSaver();
  // The orderly end; runs its steps once, however often it is called.
  void Shutdown();

  // The eighteen operations, in their table order.
  virtual void InitDefaults() {}
  virtual void LoadExtraSettings() {}
  virtual void SaveExtraSettings() {}
  virtual void ResetExtraSettings() {}
  virtual void InitExtraControls(DialogControls& dialog);
  virtual LRESULT OnExtraCommand(DialogControls& dialog, UINT message, WPARAM wParam, LPARAM lParam);
  virtual LRESULT DefaultWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  virtual void StartSound() {}
  virtual void StopSound() {}
  virtual void InspectDevices() {}
  virtual HRESULT RestoreDeviceState(IDirect3DDevice8* device);
  virtual HRESULT ShowLoadingScreen(IDirect3DDevice8* device);
  // Called by ShowLoadingScreen once the picture is on the screen: the
  // scene's load may begin what needs no device call while the rest of the
  // loading screen and the clock's glyphs go on.
  virtual void BeginSceneLoad() {}
  virtual HRESULT LoadScene(IDirect3DDevice8* device);
  virtual HRESULT FinishSceneLoad(IDirect3DDevice8* device);
  virtual HRESULT AdvanceFrame(IDirect3DDevice8* device, float elapsedMs);
  virtual HRESULT RenderFrame(IDirect3DDevice8* device);
  virtual HRESULT ReleaseScene();

  // The configuration dialog and the About box (config_dialog.cpp,
  // about_dialog.cpp). ConfigDialogProc handles the dialog's messages;
  // the parts below it are its steps.
  INT ShowConfigDialog();
  LRESULT ConfigDialogProc(DialogControls& dialog, UINT message, WPARAM wParam, LPARAM lParam);
  void InitConfigControls(DialogControls& dialog);
  INT ShowAboutDialog();
  void OpenConfigDialog(DialogControls& dialog);
  void RestoreDefaultSettings(DialogControls& dialog);
  bool OnListPick(DialogControls& dialog, INT list);
  void ReadConfigTrackbars(DialogControls& dialog);
  // SelectMode with the stored Width, Height, BitCount and FSAA, then the
  // mode really chosen copied back into `settings` (mode_selection.cpp).
  void SelectSettingsMode();

  // Shared state, in the order the shell's parts know it.
  bool quitRequested = false;
  bool mayRun = false;
  int exitCode = 0;  // the process's, when start-up refuses to run
  HWND parentWindow = 0;
  SaverMode mode = Configure;
  HINSTANCE instance = nullptr;
  HWND mainWindow = 0;
  MonitorInfo monitors[kMaxMonitors] = {};
  UINT monitorCount = 0;
  BOOL previewPumpActive = 0;
  SaverSettings settings;
  AdapterList adapters;
  IDirect3DDevice8* device = nullptr;
  UINT flipParity = 1;
  UINT framesPerSecond = 0;
  UINT framesThisSecond = 0;
  float lastFrameTime = 0.0f;
  HBITMAP previewBitmap = nullptr;
  INT mouseMoveBudget = 30;
  D3DPRESENT_PARAMETERS presentParams = {};
  bool logEnabled = false;
  LogFile log;

  // The clock and frame counter drawn over every frame: glyphs, layout,
  // colour and the screen quad it shares with the loading screen.
  Overlay overlay;
  // Loads the overlay's glyphs from media archive 452; always 0.
  HRESULT LoadDigitTextures(IDirect3DDevice8* device);
  // What the overlay shows this frame: the settings, the counter and the
  // local time (or the time --clock fixes).
  OverlayFrame CurrentOverlayFrame() const;

  // Our own command-line options; the entry point fills them before Initialize.
  RunOptions runOptions;
  // Host mode (host_mode.cpp): drawing into a screen-saver host's window
  // (--root, --window-id), the live aquarium as in full screen, without a
  // window of our own, without input and without the single-instance check.
  HWND hostWindow = 0;
  // Finds and checks the host's window and readies SDL for it; false (with
  // the reason on standard error and exitCode 1) when it cannot be used.
  bool PrepareHostMode();
  // The host's window becomes mainWindow.
  HRESULT AdoptHostWindow();
  // With the desktop's settings the back buffer is the window's size: when
  // the host resizes its window, the device is reset to the new size.
  void FollowHostWindowSize();
  // After the orderly end the process leaves at once: the host is waiting
  // for its saver to go, and nothing is left that the process's own exit
  // (its libraries' teardown) would add. Exit status 1 when the device
  // could not be made.
  [[noreturn]] void LeaveHostRun();
  // Frames drawn in this run, for --frames.
  long framesDrawn = 0;
  bool shutdownDone = false;

 private:
  // Device creation and reset reach the two operations through this.
  class DeviceHooks : public RenderDeviceHooks {
   public:
    explicit DeviceHooks(ScreenSaverBase& saver) : saver_(saver) {}
    HRESULT RestoreDeviceState(IDirect3DDevice8* device) override { return saver_.RestoreDeviceState(device); }
    HRESULT ShowLoadingScreen(IDirect3DDevice8* device) override { return saver_.ShowLoadingScreen(device); }

   private:
    ScreenSaverBase& saver_;
  };
  DeviceHooks deviceHooks_{*this};
};

// The procedure registered for the saver's window class: forwards to the
// application object.
LRESULT SaverWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The one application object, set by its constructor; window and dialog
// procedures forward to it.
extern ScreenSaverBase* g_screenSaver;
