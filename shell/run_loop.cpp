// The running saver: the device, the loading, the loop that draws whenever
// no message waits, the frame step with its timing and lost-device
// handling, and the orderly end.
#include <cstdio>

#include "media/texture_manager.h"
#include "platform/d3d8/frame_capture.h"
#include "platform/msgbox/message_box.h"
#include "platform/system/multimedia_clock.h"
#include "platform/system/quit_signals.h"
#include "platform/window/window.h"
#include "platform/window/window_messages.h"
#include "shell/screen_saver_base.h"
#include "shell/startup_trace.h"

namespace {

constexpr std::uintptr_t kFrameCountTimer = 7;

float ClockReading() { return static_cast<float>(timeGetTime()); }

}  // namespace

int ScreenSaverBase::CreateRenderDevice() {
  RECT client = {};
  GetClientRect(mainWindow, &client);
  RenderDeviceRequest request;
  request.window = mainWindow;
  request.clientWidth = static_cast<UINT>(client.right - client.left);
  request.clientHeight = static_cast<UINT>(client.bottom - client.top);
  request.useDesktopSettings = settings.UseDesktopSettings != 0;
  request.gamma = settings.GmCntrl;
  return ::CreateRenderDevice(adapters, request, deviceHooks_, presentParams, device);
}

void ScreenSaverBase::RunLoop() {
  if (mode != Preview) {
    const int created = CreateRenderDevice();
    if (created == kDesktopModeUnreadable) {
      adapters.ReportCause();
      MessageBoxA(mainWindow, "Cant get Desktop DisplayMode.", "Error!", MB_ICONERROR);
      return;
    }
    if (created == kNoDeviceCreated) {
      adapters.ReportCause();
      MessageBoxA(mainWindow, "Could not find any compatible Direct3D\ndevices.", "Error!", MB_ICONERROR);
      return;
    }
    if (!runOptions.screenshot.empty()) d3d8::KeepPresentedFrames(device);
    // A quit signal skips what is left of the loading; the loop then ends at once.
    LoadDigitTextures(device);
    if (!QuitSignalReceived()) LoadScene(device);
    if (!QuitSignalReceived()) FinishSceneLoad(device);
    if (!QuitSignalReceived()) StartSound();
    if (!QuitSignalReceived()) log.Write("All Data Was Loaded.");
  }

  SetTimer(mainWindow, kFrameCountTimer, 1000, nullptr);
  quitRequested = false;
  lastFrameTime = ClockReading();

  MSG message = {};
  while (message.message != WM_QUIT && !quitRequested) {
    if (PeekMessageA(&message, 0, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageA(&message);
    } else if (mode != Preview) {
      if (hostWindow != 0) FollowHostWindowSize();
      if (StepFrame() == S_OK && ++framesDrawn == 1) TraceStartup("first-frame");
      if (runOptions.frames > 0 && framesDrawn >= runOptions.frames) Shutdown();
    } else if (!IsWindow(mainWindow)) {
      // A preview without its window (no parent, or a parent that refused
      // it) would wait for a destruction that never comes.
      quitRequested = true;
    } else {
      // The preview draws nothing: wait for its next message instead of spinning.
      WaitMessage();
    }
  }
  // However the loop ended (closed window, WM_QUIT from SDL_QUIT or a
  // signal, the host destroying the preview), the orderly end runs; it
  // does nothing when TryEndSaver already ran it.
  Shutdown();
}

HRESULT ScreenSaverBase::StepFrame() {
  if (device == nullptr) return E_FAIL;
  const DWORD now = timeGetTime();
  // The difference of the exact tick count and the float time base, in
  // double precision, then rounded once.
  float elapsedMs = static_cast<float>(static_cast<double>(now) - static_cast<double>(lastFrameTime));
  lastFrameTime = ClockReading();
  if (elapsedMs < 0.0f) elapsedMs = 0.0f;
  if (runOptions.fixedStep) elapsedMs = runOptions.stepMs;

  const HRESULT state = device->TestCooperativeLevel();
  if (state == D3DERR_DEVICELOST) return state;
  if (state == D3DERR_DEVICENOTRESET) {
    ResetRenderDevice(device, presentParams, deviceHooks_, &log);
    flipParity = 1;
    lastFrameTime = ClockReading();
    return state;
  }
  if (FAILED(state)) return state;

  AdvanceFrame(device, elapsedMs);
  RenderFrame(device);
  flipParity = 1 - flipParity;
  framesThisSecond += 1;
  return S_OK;
}

INT ScreenSaverBase::TryEndSaver() {
  if (mode != FullScreen && mode != TestWindow) return 0;
  if (hostWindow != 0) return 0;  // the host decides when its saver ends
  // No password is asked for before the end: only a Windows 9x system has
  // the password library for it.
  Shutdown();
  return 1;
}

void ScreenSaverBase::Shutdown() {
  quitRequested = true;
  if (shutdownDone) return;
  shutdownDone = true;
  TraceStartup("shutdown");

  // --screenshot: the back buffer still holds the last frame presented.
  if (!runOptions.screenshot.empty() && device != nullptr &&
      !d3d8::SaveBackBufferPng(device, runOptions.screenshot.c_str())) {
    std::fprintf(stderr, "oceloft: could not write %s\n", runOptions.screenshot.c_str());
  }

  StopSound();
  if (device != nullptr) RestoreStraightGamma(device);
  g_textureManager.ReleaseAllTextures();
  ReleaseScene();
  if (device != nullptr) {
    device->Release();
    device = nullptr;
  }
  if (adapters.direct3d != nullptr) {
    adapters.direct3d->Release();
    adapters.direct3d = nullptr;
  }
  KillTimer(mainWindow, kFrameCountTimer);
  log.Close();
}
