// The running saver on the recording device: which messages end it, the
// mouse budget, the frame timing, the lost device and the orderly end.
#include <gtest/gtest.h>

#include <vector>

#include "platform/d3d8/recording/recording_device.h"
#include "platform/d3d8/test_hooks.h"
#include "platform/system/multimedia_clock.h"
#include "platform/window/window_messages.h"
#include "shell/screen_saver_base.h"

namespace {

// Time stands still until a test changes this, which makes each frame's elapsed time exact.
DWORD g_now = 0;
DWORD FakeClock() { return g_now; }

// Replaces the scene with counters: it draws nothing, but records each elapsed time and how often
// the saver restores the device, stops the sound and releases the scene.
class ProbeSaver : public ScreenSaverBase {
 public:
  HRESULT AdvanceFrame(IDirect3DDevice8*, float elapsedMs) override {
    elapsed.push_back(elapsedMs);
    return S_OK;
  }
  HRESULT RenderFrame(IDirect3DDevice8* frameDevice) override {
    // One Present for each rendered frame, which lets a test compare the device's count with the
    // frames it stepped.
    frameDevice->Present(nullptr, nullptr, 0, nullptr);
    return S_OK;
  }
  HRESULT RestoreDeviceState(IDirect3DDevice8*) override {
    ++restores;
    return S_OK;
  }
  void StopSound() override { ++soundStops; }
  HRESULT ReleaseScene() override {
    ++sceneReleases;
    return 0;
  }

  std::vector<float> elapsed;
  int restores = 0;
  int soundStops = 0;
  int sceneReleases = 0;
};

class RunLoopTest : public testing::Test {
 protected:
  void SetUp() override {
    SetClockSourceForTesting(FakeClock);
    // The queue outlives a test, so a quit message left in it could end the next test's loop.
    ResetMessageQueueForTesting();
    g_now = 1000;
  }
  void TearDown() override { SetClockSourceForTesting(nullptr); }

  // A saver in `mode` with a recording device, as RunLoop leaves it before its loop.
  void StartDevice(ProbeSaver& saver, SaverMode mode) {
    saver.mode = mode;
    saver.settings.UseDesktopSettings = 0;
    ASSERT_EQ(saver.adapters.Create(), 0);
    ASSERT_EQ(saver.CreateRenderDevice(), 0);
    ASSERT_NE(saver.device, nullptr);
    // The first frame is measured from this moment; without it the elapsed time would not start
    // from the fake clock's 1000.
    saver.lastFrameTime = static_cast<float>(g_now);
  }

  // Belongs to the fixture, so it is there before a test creates its saver and goes only after
  // that saver is gone.
  d3d8::ScopedRecordingDirect3D direct3d_;
};

struct MessageCase {
  SaverMode mode;
  UINT message;
  WPARAM wParam;
  bool ends;
};

TEST_F(RunLoopTest, WhichMessagesEndTheSaverInWhichMode) {
  const MessageCase cases[] = {
      {FullScreen, WM_KEYDOWN, 'a', true},
      {TestWindow, WM_KEYDOWN, 'a', false},
      {Preview, WM_KEYDOWN, 'a', false},
      {FullScreen, WM_LBUTTONDOWN, 0, true},
      {FullScreen, WM_RBUTTONDOWN, 0, true},
      {FullScreen, WM_MBUTTONDOWN, 0, true},
      {TestWindow, WM_LBUTTONDOWN, 0, false},
      {Preview, WM_RBUTTONDOWN, 0, false},
      {FullScreen, WM_ACTIVATEAPP, 0, true},
      {FullScreen, WM_ACTIVATEAPP, 1, false},
      {TestWindow, WM_ACTIVATEAPP, 0, false},
      {FullScreen, WM_SYSCOMMAND, SC_CLOSE, true},
      {FullScreen, WM_SYSCOMMAND, SC_SCREENSAVE, true},
      {FullScreen, WM_SYSCOMMAND, SC_NEXTWINDOW, true},
      {FullScreen, WM_SYSCOMMAND, SC_PREVWINDOW, true},
      {FullScreen, WM_SYSCOMMAND, 0xF020, false},
      {TestWindow, WM_SYSCOMMAND, SC_CLOSE, false},
      {FullScreen, WM_POWERBROADCAST, PBT_APMSUSPEND, true},
      {TestWindow, WM_POWERBROADCAST, PBT_APMSUSPEND, true},
      {Preview, WM_POWERBROADCAST, PBT_APMSUSPEND, false},
      {FullScreen, WM_POWERBROADCAST, 0x0007, false},
      {FullScreen, WM_SYSKEYDOWN, 0, false},
      {FullScreen, WM_CHAR, 'a', false},
  };
  for (const MessageCase& c : cases) {
    // A new saver for each case, because shutdownDone stays set once a message has ended one.
    ProbeSaver saver;
    saver.mode = c.mode;
    const LRESULT result = saver.WindowProc(0, c.message, c.wParam, 0);
    EXPECT_EQ(saver.shutdownDone, c.ends) << c.mode << " " << c.message << " " << c.wParam;
    // An ending message is also reported as handled with 1, and the others in this table give 0.
    // The sound has to stop exactly when the saver ends.
    EXPECT_EQ(result, c.ends ? 1 : 0) << c.mode << " " << c.message;
    EXPECT_EQ(saver.soundStops, c.ends ? 1 : 0);
  }
}

// Both messages are answered with 1 and set quitRequested, but the shutdown itself is left to the
// loop.
TEST_F(RunLoopTest, CloseAndDestroyOnlyAskTheLoopToEnd) {
  for (UINT message : {WM_CLOSE, WM_DESTROY}) {
    ProbeSaver saver;
    saver.mode = FullScreen;
    EXPECT_EQ(saver.WindowProc(0, message, 0, 0), 1);
    EXPECT_TRUE(saver.quitRequested);
    EXPECT_FALSE(saver.shutdownDone);
  }
  ProbeSaver saver;
  saver.mode = FullScreen;
  // Full screen claims the cursor message for itself; the test window returns 0 for it.
  EXPECT_EQ(saver.WindowProc(0, WM_SETCURSOR, 0, 0), 1);
  saver.mode = TestWindow;
  EXPECT_EQ(saver.WindowProc(0, WM_SETCURSOR, 0, 0), 0);
}

TEST_F(RunLoopTest, TheThirtyFirstMouseMoveEndsUnlessSwitchedOff) {
  struct BudgetCase {
    SaverMode mode;
    BOOL exitOnMouseMove;
    bool endsOn31st;
  };
  const BudgetCase cases[] = {{FullScreen, 1, true},
                              {TestWindow, 1, true},
                              {Preview, 1, false},
                              {FullScreen, 0, false},
                              {TestWindow, 0, false}};
  for (const BudgetCase& c : cases) {
    ProbeSaver saver;
    saver.mode = c.mode;
    saver.settings.ExitOnMouseMove = c.exitOnMouseMove;
    // The budget is 30 moves that have no effect; the next one ends the saver if the mode and the
    // setting allow it. Preview ignores the setting.
    for (int i = 0; i < 30; ++i) EXPECT_EQ(saver.WindowProc(0, WM_MOUSEMOVE, 0, 0), 0);
    EXPECT_FALSE(saver.shutdownDone);
    EXPECT_EQ(saver.WindowProc(0, WM_MOUSEMOVE, 0, 0), c.endsOn31st ? 1 : 0);
    EXPECT_EQ(saver.shutdownDone, c.endsOn31st) << c.mode << " " << c.exitOnMouseMove;
    // Another 50 moves, 81 in all, show that the remaining cases have no limit rather than a
    // higher one.
    for (int i = 0; i < 50 && !c.endsOn31st; ++i) saver.WindowProc(0, WM_MOUSEMOVE, 0, 0);
    EXPECT_EQ(saver.shutdownDone, c.endsOn31st);
  }
}

TEST_F(RunLoopTest, TheSecondTimerPublishesTheFrameCount) {
  ProbeSaver saver;
  saver.mode = TestWindow;
  saver.framesThisSecond = 57;
  // Timer 7 hands the frames counted so far to framesPerSecond and starts again from 0. Timer 1,
  // below, only clears the preview flag.
  saver.WindowProc(0, WM_TIMER, 7, 0);
  EXPECT_EQ(saver.framesPerSecond, 57u);
  EXPECT_EQ(saver.framesThisSecond, 0u);
  saver.previewPumpActive = 1;
  saver.WindowProc(0, WM_TIMER, 1, 0);
  EXPECT_EQ(saver.previewPumpActive, 0);
}

TEST_F(RunLoopTest, FrameTimeComesFromTheClockAndNeverRunsBackwards) {
  ProbeSaver saver;
  StartDevice(saver, TestWindow);
  // Each entry: the clock at the frame; the frame receives the time since
  // the previous one, 0 after a step back, and past 2^24 ms the float time
  // base rounds single steps while their sum stays true.
  const DWORD base = 1u << 24;
  const UINT presentsBefore = d3d8::AsRecording(saver.device)->PresentCount();  // the loading screen's
  // Starting from 1000, 1033 gives 33 and 1100 gives 67. The step back to 900 gives 0 but becomes
  // the new base, so 950 gives 50. Past 2^24 a float holds only even numbers: base + 1 is stored
  // as base, so base + 4 reads as 4, not 3. Then base + 7 is stored as base + 8, so base + 10
  // reads as 2. The sum 4 + 3 + 2 = 9 is still the true time.
  const DWORD clock[] = {1033, 1100, 900, 950, base + 1, base + 4, base + 7, base + 10};
  const float expected[] = {33, 67, 0, 50, static_cast<float>(base + 1 - 950), 4, 3, 2};
  for (DWORD now : clock) {
    g_now = now;
    EXPECT_EQ(saver.StepFrame(), S_OK);
  }
  ASSERT_EQ(saver.elapsed.size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) EXPECT_FLOAT_EQ(saver.elapsed[i], expected[i]) << i;
  EXPECT_EQ(saver.framesThisSecond, 8u);
  EXPECT_EQ(saver.flipParity, 1u);
  EXPECT_EQ(d3d8::AsRecording(saver.device)->PresentCount() - presentsBefore, 8u);

  // With a fixed step the clock no longer matters: it jumps by 5000 and the frame still gets 33.
  saver.runOptions.fixedStep = true;
  saver.runOptions.stepMs = 33.0f;
  g_now += 5000;
  saver.StepFrame();
  EXPECT_FLOAT_EQ(saver.elapsed.back(), 33.0f);
  saver.Shutdown();
}

TEST_F(RunLoopTest, ALostDeviceIsWaitedOutAndResetWithoutHandingOnTheOutage) {
  ProbeSaver saver;
  StartDevice(saver, FullScreen);
  const int restoresAfterCreation = saver.restores;
  g_now = 1040;
  EXPECT_EQ(saver.StepFrame(), S_OK);
  ASSERT_TRUE(d3d8::ForceDeviceLoss(saver.device, D3DERR_DEVICELOST));
  // While the device is lost, StepFrame returns the error and the scene isn't advanced, though the
  // clock runs on.
  for (int i = 0; i < 3; ++i) {
    g_now += 1000;
    EXPECT_EQ(saver.StepFrame(), D3DERR_DEVICELOST);
  }
  ASSERT_TRUE(d3d8::ForceDeviceLoss(saver.device, D3DERR_DEVICENOTRESET));
  // Set to 0 first, so that the 1 expected after the reset must come from the reset.
  saver.flipParity = 0;
  g_now += 1000;
  // This call resets the device and restores its state once, but still returns the error and draws
  // no frame.
  EXPECT_EQ(saver.StepFrame(), D3DERR_DEVICENOTRESET);
  EXPECT_EQ(saver.restores, restoresAfterCreation + 1);
  EXPECT_EQ(saver.flipParity, 1u);
  g_now += 25;
  EXPECT_EQ(saver.StepFrame(), S_OK);
  // The clock went from 1040 to 5040 during the outage. The next frame gets 25 rather than 4025,
  // so the time base moved along with the failed steps.
  EXPECT_EQ(saver.elapsed, (std::vector<float>{40, 25}));
  EXPECT_EQ(saver.framesThisSecond, 2u);
  saver.Shutdown();
}

TEST_F(RunLoopTest, ShutdownRestoresTheGammaRampAndReleasesOnce) {
  ProbeSaver saver;
  StartDevice(saver, FullScreen);
  saver.settings.GmCntrl = 50;
  // An all-zero ramp differs from the linear one at every entry but the first, so the check below
  // can tell that it was replaced.
  D3DGAMMARAMP dark = {};
  saver.device->SetGammaRamp(0, &dark);
  d3d8::RecordingDevice* device = d3d8::AsRecording(saver.device);
  device->AddRef();  // keep it readable after the saver lets go
  EXPECT_EQ(saver.TryEndSaver(), 1);
  EXPECT_TRUE(saver.quitRequested);
  EXPECT_EQ(saver.device, nullptr);
  EXPECT_EQ(saver.adapters.direct3d, nullptr);
  D3DGAMMARAMP ramp = {};
  device->GetGammaRamp(&ramp);
  for (int i = 0; i < 256; ++i) {
    // The linear ramp runs from 0 up to 256 * 255 = 65280.
    ASSERT_EQ(ramp.red[i], 256 * i);
    ASSERT_EQ(ramp.green[i], 256 * i);
    ASSERT_EQ(ramp.blue[i], 256 * i);
  }
  // TryEndSaver has already shut everything down; two more calls must not stop the sound or
  // release the scene again.
  saver.Shutdown();
  saver.Shutdown();
  EXPECT_EQ(saver.soundStops, 1);
  EXPECT_EQ(saver.sceneReleases, 1);
  // Left: ours and the recording object's own; the saver released its one once.
  EXPECT_EQ(device->Release(), 1u);
}

TEST_F(RunLoopTest, TheRunLoopEndsInOrderAfterTheFramesAsked) {
  ProbeSaver saver;
  saver.mode = TestWindow;
  saver.settings.UseDesktopSettings = 0;
  // The loop ends by itself after five frames, and the fixed step makes each of them exactly 20 ms
  // whatever the clock says.
  saver.runOptions.frames = 5;
  saver.runOptions.fixedStep = true;
  saver.runOptions.stepMs = 20.0f;
  ASSERT_EQ(saver.adapters.Create(), 0);
  // Only the adapters are created beforehand; RunLoop makes the device itself and has let go of it
  // when it returns.
  saver.RunLoop();
  EXPECT_EQ(saver.framesDrawn, 5);
  EXPECT_EQ(saver.elapsed, std::vector<float>(5, 20.0f));
  EXPECT_TRUE(saver.shutdownDone);
  EXPECT_EQ(saver.soundStops, 1);
  EXPECT_EQ(saver.device, nullptr);
}

TEST_F(RunLoopTest, AQuitMessageEndsTheLoopThroughTheOrderlyEnd) {
  ProbeSaver saver;
  saver.mode = TestWindow;
  saver.settings.UseDesktopSettings = 0;
  ASSERT_EQ(saver.adapters.Create(), 0);
  // Already waiting when the loop starts, so no frame limit is needed to end it.
  PostQuitMessage(0);
  saver.RunLoop();
  EXPECT_TRUE(saver.shutdownDone);
  EXPECT_EQ(saver.soundStops, 1);
  EXPECT_EQ(saver.device, nullptr);
}

TEST_F(RunLoopTest, APreviewWithoutItsWindowEndsAtOnce) {
  ProbeSaver saver;
  saver.mode = Preview;
  saver.parentWindow = 0;
  ASSERT_EQ(saver.adapters.Create(), 0);
  // A preview needs a parent window, so without one creation fails. RunLoop must then still go
  // through the shutdown, without drawing a frame.
  EXPECT_EQ(saver.CreateSaverWindows(), E_FAIL);
  saver.RunLoop();
  EXPECT_TRUE(saver.shutdownDone);
  EXPECT_EQ(saver.framesDrawn, 0);
}

}  // namespace
