// The loop looks at the message queue once per frame; with nothing
// waiting that look must not allocate.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "platform/d3d8/recording/recording_device.h"
#include "platform/window/window.h"
#include "platform/window/window_messages.h"
#include "shell/screen_saver_base.h"

namespace {
long g_allocations = 0;
}  // namespace

// Replaces the allocator for the whole test program, so allocations made inside the library code
// are counted too.
void* operator new(std::size_t size) {
  ++g_allocations;
  // malloc(0) may return null, while operator new has to return a usable pointer, hence at least
  // one byte.
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

TEST(IdleQueue, LookingAtAnEmptyQueueAllocatesNothing) {
  d3d8::ScopedRecordingDirect3D direct3d;
  ScreenSaverBase saver;
  saver.mode = FullScreen;
  saver.EnumerateMonitors();
  ASSERT_EQ(saver.CreateSaverWindows(), S_OK);
  // The long interval keeps the timer from firing while the queue is being watched.
  SetTimer(saver.mainWindow, 7, 100000, nullptr);
  MSG message;
  while (PeekMessageA(&message, 0, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
  // Taken after draining, so creating the window and handling its messages don't count.
  const long before = g_allocations;
  for (int i = 0; i < 200; ++i) EXPECT_FALSE(PeekMessageA(&message, 0, 0, 0, PM_REMOVE));
  EXPECT_EQ(g_allocations - before, 0);
  DestroyWindow(saver.mainWindow);
}

}  // namespace
