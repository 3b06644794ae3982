// The loading screen drawn by the OpenGL device, headless: the whole path
// a saver run takes, from the Direct3D object to the presented frame.
#include "graphics/adapter_list.h"
#include "graphics/aquarium_device_state.h"
#include "graphics/loading_screen.h"
#include "graphics/render_device.h"
#include "graphics/vertex_buffer_pool.h"
#include "media/texture_manager.h"
#include "platform/d3d8/frame_capture.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "support/recording_device.h"

namespace {

// Red, green, blue and white quarters, in reading order.
D3DCOLOR Quarter(int x, int y, int size) {
  const bool right = x >= size / 2, bottom = y >= size / 2;
  if (!bottom) return right ? 0xFF00FF00 : 0xFFFF0000;
  return right ? 0xFFFFFFFF : 0xFF0000FF;
}

struct Saver final : RenderDeviceHooks {
  std::vector<BYTE> picture;
  VertexBufferPool* pool = nullptr;
  int overlayQuad = -1;
  UINT flipParity = 1;
  HRESULT RestoreDeviceState(IDirect3DDevice8* device) override {
    const D3DMATRIX identity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    ApplyAquariumDeviceState(device, identity);
    return S_OK;
  }
  HRESULT ShowLoadingScreen(IDirect3DDevice8* device) override {
    return DrawLoadingScreen(device, picture.data(), UINT(picture.size()), overlayQuad, flipParity, nullptr, *pool);
  }
};

TEST(LoadingScreenPicture, ThePictureFillsTheScreenTheRightWayUp) {
  AdapterList adapters;
  testing::internal::CaptureStderr();
  const HRESULT created = adapters.Create();
  const std::string box = testing::internal::GetCapturedStderr();
  if (created == ErrNoDirect3D) GTEST_SKIP() << "no OpenGL on this machine";
  ASSERT_EQ(created, 0) << box;
  adapters.SelectMode(640, 480, 32, D3DMULTISAMPLE_NONE);

  auto textures = std::make_unique<TextureManager>();
  auto pool = std::make_unique<VertexBufferPool>();
  Saver saver;
  saver.picture = TgaFile(64, 64, [](int x, int y) { return Quarter(x, y, 64); });
  saver.pool = pool.get();
  RenderDeviceRequest request;
  request.useDesktopSettings = false;
  request.textures = textures.get();
  request.pool = pool.get();
  D3DPRESENT_PARAMETERS params = {};
  IDirect3DDevice8* device = nullptr;
  ASSERT_EQ(CreateRenderDevice(adapters, request, saver, params, device), kDeviceCreated);
  ASSERT_EQ(params.BackBufferWidth, 640u);

  std::vector<std::uint8_t> rgb;
  UINT width = 0, height = 0;
  ASSERT_TRUE(d3d8::ReadBackBuffer(device, &rgb, &width, &height));
  ASSERT_EQ(width, 640u);
  ASSERT_EQ(height, 480u);
  const auto at = [&](int x, int y) {
    const std::uint8_t* p = &rgb[(std::size_t(y) * width + x) * 3];
    return D3DCOLOR_XRGB(p[0], p[1], p[2]);
  };
  // Quarter centres, and near the corners: the quad reaches every edge.
  // (The edge pixels themselves mix with the far side of the picture, as
  // wrapped, filtered sampling does.)
  EXPECT_EQ(at(160, 120), 0xFFFF0000u);
  EXPECT_EQ(at(480, 120), 0xFF00FF00u);
  EXPECT_EQ(at(160, 360), 0xFF0000FFu);
  EXPECT_EQ(at(480, 360), 0xFFFFFFFFu);
  EXPECT_EQ(at(8, 8), 0xFFFF0000u);
  EXPECT_EQ(at(631, 8), 0xFF00FF00u);
  EXPECT_EQ(at(8, 471), 0xFF0000FFu);
  EXPECT_EQ(at(631, 471), 0xFFFFFFFFu);
  EXPECT_EQ(saver.flipParity, 1u);

  device->Release();
  adapters.direct3d->Release();
}

}  // namespace
