// The monitors and the windows of each mode, headless (SDL's offscreen
// driver), with the monitor hook playing a machine with two screens.
#include <gtest/gtest.h>

#include "platform/d3d8/recording/recording_device.h"
#include "platform/window/monitors.h"
#include "platform/window/window.h"
#include "shell/screen_saver_base.h"

namespace {

class SaverWindowsTest : public testing::Test {
 protected:
  // Runs even when an ASSERT ends the test early, so a faked count of 2 cannot leak into the next
  // test.
  void TearDown() override { SetFakeMonitorCountForTesting(0); }
  d3d8::ScopedRecordingDirect3D direct3d_;
};

TEST_F(SaverWindowsTest, TwoMonitorsSideBySideGetTwoWindowsTheSecondOwnedByTheFirst) {
  SetFakeMonitorCountForTesting(2);
  ScreenSaverBase saver;
  saver.mode = FullScreen;
  saver.EnumerateMonitors();
  // Has to stop the test on failure, because the lines below index both monitors.
  ASSERT_EQ(saver.monitorCount, 2u);
  const RECT& left = saver.monitors[0].bounds;
  const RECT& right = saver.monitors[1].bounds;
  EXPECT_EQ(left.left, 0);
  // The right edge of a RECT is exclusive, so equal values mean that the screens touch without gap
  // or overlap.
  EXPECT_EQ(left.right, right.left);
  EXPECT_EQ(left.bottom - left.top, right.bottom - right.top);
  EXPECT_NE(saver.monitors[0].monitor, nullptr);
  EXPECT_NE(saver.monitors[0].monitor, saver.monitors[1].monitor);

  ASSERT_EQ(saver.CreateSaverWindows(), S_OK);
  EXPECT_EQ(saver.mainWindow, saver.monitors[0].window);
  ASSERT_NE(saver.monitors[1].window, 0u);
  RECT client = {};
  ASSERT_TRUE(GetClientRect(saver.monitors[1].window, &client));
  // A client rectangle starts at 0, so its right edge is its width. Matching the monitor's width
  // means that no frame takes space from the picture.
  EXPECT_EQ(client.right, right.right - right.left);
  // The second window goes with the first.
  DestroyWindow(saver.mainWindow);
  EXPECT_FALSE(IsWindow(saver.monitors[0].window));
  EXPECT_FALSE(IsWindow(saver.monitors[1].window));
  EXPECT_TRUE(saver.quitRequested);  // WM_DESTROY reached the saver
}

TEST_F(SaverWindowsTest, TheTestWindowHasItsClientSizeAndThePreviewNeedsAParent) {
  ScreenSaverBase saver;
  saver.mode = TestWindow;
  saver.EnumerateMonitors();
  ASSERT_EQ(saver.CreateSaverWindows(), S_OK);
  RECT client = {};
  ASSERT_TRUE(GetClientRect(saver.mainWindow, &client));
  // 600 by 400 are the defaults of the run options, not a size taken from the monitor.
  EXPECT_EQ(client.right, 600);
  EXPECT_EQ(client.bottom, 400);
  DestroyWindow(saver.mainWindow);

  ScreenSaverBase sized;
  sized.mode = TestWindow;
  sized.runOptions.windowWidth = 320;
  sized.runOptions.windowHeight = 200;
  // EnumerateMonitors is not called on this saver: the size of a test window comes from the run
  // options alone.
  ASSERT_EQ(sized.CreateSaverWindows(), S_OK);
  ASSERT_TRUE(GetClientRect(sized.mainWindow, &client));
  EXPECT_EQ(client.right, 320);
  EXPECT_EQ(client.bottom, 200);
  DestroyWindow(sized.mainWindow);

  ScreenSaverBase preview;
  preview.mode = Preview;
  preview.parentWindow = 0;
  EXPECT_EQ(preview.CreateSaverWindows(), E_FAIL);
  // The failed creation must leave mainWindow at 0, the state in which the pump below has nothing
  // to wait for.
  EXPECT_EQ(preview.mainWindow, 0u);
  preview.RunPreviewPump();  // returns at once: there is no window to wait for
  EXPECT_EQ(preview.previewPumpActive, 0);
}

}  // namespace
