/*
 * Draws the overlay on a recording device and checks the calls it made. OverlayRun sets up the 800
 * x 600 device, the shared vertex buffer pool and the overlay, and its Draw returns the texts of
 * one frame's calls. The tests then count calls by prefix or look at the first and last.
 */
#include "graphics/vertex_buffer_pool.h"
#include "overlay/overlay.h"
#include "support/recording_device.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {

struct OverlayRun {
  d3d8::ScopedRecordingDirect3D scoped{d3d8::RecordingSetup{}};
  IDirect3DDevice8* device = nullptr;
  Overlay overlay;
  OverlayRun() {
    device = MakeRecordingDevice(scoped, 800, 600);
    // The pool is given its device before the buffer is created. Four vertices make one quad as a
    // strip of two triangles.
    g_vertexBufferPool.BindDevice(device, 0);
    g_vertexBufferPool.CreateBuffer(overlay.overlayQuad, kFvfScreenVertex, 4);
  }
  ~OverlayRun() { device->Release(); }
  std::vector<std::string> Draw(const OverlayFrame& frame) {
    auto& log = static_cast<d3d8::RecordingDevice*>(device)->Log();
    // Drops what was recorded earlier, so the first entry is the first call of DrawOverlays.
    log.Clear();
    overlay.DrawOverlays(device, frame);
    return log.Texts();
  }
};

long Count(const std::vector<std::string>& calls, const std::string& prefix) {
  return std::count_if(calls.begin(), calls.end(),
                       [&](const std::string& c) { return c.compare(0, prefix.size(), prefix) == 0; });
}

TEST(OverlayDraw, NothingShownOnlyTogglesTheStates) {
  OverlayRun run;
  OverlayFrame frame;
  frame.showTime = false;
  frame.showFps = false;
  std::vector<std::string> calls = run.Draw(frame);
  EXPECT_EQ(Count(calls, "DrawPrimitive"), 0);
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.front(), "SetRenderState(D3DRS_ZENABLE, 0)");
  EXPECT_EQ(calls.back(), "SetRenderState(D3DRS_ALPHABLENDENABLE, 0)");
}

TEST(OverlayDraw, EachGlyphIsADarkeningQuadThenAnAddedOne) {
  OverlayRun run;
  OverlayFrame frame;
  frame.showTime = true;
  frame.twentyFourHour = false;
  std::strcpy(frame.time, "09:30:00");  // an empty first cell, then 9 cells
  frame.showFps = true;
  frame.framesPerSecond = 125;
  std::vector<std::string> calls = run.Draw(frame);
  // Nine visible clock cells and the three digits of 125 make 12 glyphs, each drawn twice: 24
  // calls.
  EXPECT_EQ(Count(calls, "DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2)"), 2 * (9 + 3));

  // The last glyph of the clock (M) ends at the screen's right edge.
  const Overlay& o = run.overlay;
  const float pitch = o.glyphWidth * o.glyphAdvance;
  // The ten cells start two pitches left of clockX, so the last one, index 9, begins nine pitches
  // further on.
  const float right = o.clockX - 2 * pitch + 9 * pitch + o.glyphWidth * 1.07f;
  EXPECT_NEAR(right, 1.0f, 0.005f);
}

}  // namespace
