/*
 * Draws the loading screen on a device that records its calls, then checks the call log, the quad
 * left in the vertex pool and the lines written to the log file. The fixture gives each test its
 * own pool, log and recording, and its Draw passes them on together with the overlay index and
 * flip parity that the tests look at afterwards. A test can also set the device's answer to
 * texture creation, to force the fallback. The last test goes without the fixture, because
 * ShowLoadingScreen takes no pool and works on the global one.
 */
#include "graphics/loading_screen.h"

#include "core/log_file.h"
#include "graphics/vertex_buffer_pool.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

#include "support/recording_device.h"
#include "support/temp_dir.h"

namespace {

using testing::ElementsAre;
using testing::HasSubstr;

// Members are destroyed in reverse order after TearDown has released the device, so `scoped`,
// declared first, outlives everything made from it.
class LoadingScreenTest : public testing::Test {
 protected:
  void SetUp() override {
    device = MakeRecordingDevice(scoped, 800, 600);
    ASSERT_NE(device, nullptr);
    pool->BindDevice(device, 0);
    log.Open(dir.File("log.txt").c_str());
    // Drops the calls made by creating and binding the device; the first test relies on this when
    // it expects calls[0] to be the vertex buffer's creation.
    recording().Log().Clear();
  }
  void TearDown() override { device->Release(); }
  d3d8::RecordingDevice& recording() { return *d3d8::AsRecording(device); }
  HRESULT Draw(const std::vector<BYTE>& picture) {
    return DrawLoadingScreen(device, picture.empty() ? nullptr : picture.data(), UINT(picture.size()), overlayQuad,
                             flipParity, &log, *pool);
  }

  d3d8::ScopedRecordingDirect3D scoped;
  IDirect3DDevice8* device = nullptr;
  std::unique_ptr<VertexBufferPool> pool = std::make_unique<VertexBufferPool>();
  TempDir dir;
  LogFile log;
  // Starts at an index other than the 0 expected later, so that check shows the draw really wrote
  // it.
  int overlayQuad = 7;
  UINT flipParity = 1;
};

TEST_F(LoadingScreenTest, DrawsThePictureOverTheViewportAndPresentsTwice) {
  EXPECT_EQ(Draw(SolidTga(16, 8, 0xFF336699)), 0);
  EXPECT_EQ(flipParity, 1);
  EXPECT_EQ(recording().PresentCount(), 2u);

  const std::vector<std::string> calls = CallsFrom(recording().Log());
  // One frame, 13 calls in exact order. The locked 112 bytes are four vertices of 28 bytes, the
  // stride given to SetStreamSource.
  const std::vector<std::string> frame = {
      "Clear(0, 0x2, 0x0, 1, 0)",
      "BeginScene",
      "GetViewport",
      "SetRenderState(D3DRS_ZENABLE, 0)",
      "Lock(vb#1, 0, 112, 0x0)",
      "Unlock(vb#1)",
      "SetVertexShader(0x144)",
      "SetStreamSource(0, vb#1, 28)",
      "SetTexture(0, texture#2)",
      "DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2)",
      "SetRenderState(D3DRS_ZENABLE, 1)",
      "EndScene",
      "Present",
  };
  // An assertion, since the tail below starts 26 calls before the end and needs that many to
  // exist.
  ASSERT_GE(calls.size(), 2 * frame.size());
  EXPECT_EQ(calls[0], "CreateVertexBuffer(112, 0, 0x144, 1)");
  EXPECT_THAT(CallsFrom(recording().Log(), "CreateTexture"),
              testing::Contains("CreateTexture(16, 8, 0, 0, 0x16, 1)"));  // the picture's own size and format
  // Comparing the tail leaves the set-up calls free to change, but allows nothing between the two
  // frames or after the second Present.
  const std::vector<std::string> tail(calls.end() - 2 * frame.size(), calls.end());
  std::vector<std::string> twice = frame;
  twice.insert(twice.end(), frame.begin(), frame.end());
  EXPECT_EQ(tail, twice);

  // The quad stays for the overlay: z and rhw as written once, the corners
  // of the whole viewport.
  EXPECT_EQ(overlayQuad, 0);
  // The strip runs from the bottom left (0, 600) to the top right (800, 0); v[1] takes the
  // picture's first corner (0, 0) and v[2] the opposite one (1, 1).
  const auto* v = static_cast<const ScreenVertex*>(pool->LockBuffer(overlayQuad));
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v[0].x, 0);
  EXPECT_EQ(v[0].y, 600);
  EXPECT_EQ(v[3].x, 800);
  EXPECT_EQ(v[3].y, 0);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(v[i].z, 0.99f);
    EXPECT_EQ(v[i].rhw, 0.5f);
    EXPECT_EQ(v[i].colour, 0xFFFFFFFFu);
  }
  EXPECT_EQ(v[1].u, 0);
  EXPECT_EQ(v[1].v, 0);
  EXPECT_EQ(v[2].u, 1);
  EXPECT_EQ(v[2].v, 1);
  pool->UnlockBuffer(overlayQuad);

  log.Close();
  EXPECT_THAT(ReadWholeFile(dir.File("log.txt")),
              HasSubstr("Load Loading Texture complete.\r\nDraw Loading Screen complete.\r\n"
                        "Unload Loading Data complete.\r\n\r\n"));
}

TEST_F(LoadingScreenTest, TheShownCallComesOnceBetweenTheTwoPresents) {
  const std::vector<BYTE> picture = SolidTga(16, 8, 0xFF336699);
  std::vector<std::string> presentsBefore;
  // Each run of the callback adds an element, so a vector holding just "1" proves both that it ran
  // once and that one Present came before it.
  DrawLoadingScreen(device, picture.data(), UINT(picture.size()), overlayQuad, flipParity, &log, *pool,
                    [&] { presentsBefore.push_back(std::to_string(recording().PresentCount())); });
  EXPECT_EQ(presentsBefore, std::vector<std::string>{"1"});
  EXPECT_EQ(recording().PresentCount(), 2u);
}

TEST_F(LoadingScreenTest, APictureTooBigRetriesSmallIn16Bits) {
  // Refuses the 256 wide texture and accepts the 128 wide one, so exactly the first attempt fails.
  recording().textureAnswer = [](UINT width, UINT, D3DFORMAT) {
    return width > 128 ? D3DERR_OUTOFVIDEOMEMORY : D3D_OK;
  };
  Draw(SolidTga(256, 256, 0xFF808080));
  EXPECT_THAT(
      CallsFrom(recording().Log(), "CreateTexture"),
      testing::IsSupersetOf({"CreateTexture(256, 256, 0, 0, 0x16, 1)", "CreateTexture(128, 128, 0, 0, 0x17, 1)"}));
  EXPECT_THAT(recording().Log().Texts(), testing::Contains("SetTexture(0, texture#2)"));
}

TEST_F(LoadingScreenTest, WithoutAPictureTheQuadIsWhite) {
  for (const std::vector<BYTE>& picture : {std::vector<BYTE>{}, std::vector<BYTE>{'n', 'o', 't', ' ', 'a'}}) {
    // Without this the second round would count the first round's calls too and find four instead
    // of two.
    recording().Log().Clear();
    flipParity = 0;
    Draw(picture);
    EXPECT_EQ(flipParity, 0);
    const std::vector<std::string> calls = recording().Log().Texts();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "SetTexture(0, null)"), 2);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2)"), 2);
  }
}

// The embedded archive holds the real picture: it reaches the screen as a
// texture, at its own size, and the global pool keeps the quad.
TEST(LoadingScreen, ShowsThePictureOfTheNotificationArchive) {
  d3d8::ScopedRecordingDirect3D scoped;
  IDirect3DDevice8* device = MakeRecordingDevice(scoped, 800, 600);
  g_vertexBufferPool.BindDevice(device, 0);
  int overlayQuad = -1;
  UINT flipParity = 0;
  EXPECT_EQ(ShowLoadingScreen(device, overlayQuad, flipParity, nullptr), S_OK);
  EXPECT_EQ(flipParity, 0u);
  EXPECT_NE(g_vertexBufferPool.Slot(overlayQuad), nullptr);
  const std::vector<std::string> calls = d3d8::AsRecording(device)->Log().Texts();
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "SetTexture(0, texture#2)"), 2);
  EXPECT_THAT(calls, testing::Contains(testing::StartsWith("CreateTexture(")));
  device->Release();
}

}  // namespace
