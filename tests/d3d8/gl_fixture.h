// A GL device of a given size rendering headless, with helpers to draw
// quads and triangles and to read pixels back.
#pragma once

#include "platform/d3d8/d3d8.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace d3d8_test {

struct Pixel {
  int r, g, b;
};

struct ScreenVertex {
  float x, y, z, rhw;
  D3DCOLOR color;
  float u, v;
};

struct LitVertex {
  float x, y, z, nx, ny, nz;
  D3DCOLOR color;
  float u, v;
};

class GlDeviceTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite();
  static void TearDownTestSuite();
  void SetUp() override;
  void TearDown() override;

  // Makes (or remakes) the device; false skips the test when no GL exists.
  void MakeDevice(UINT width, UINT height, UINT samples = 0);
  void Clear(D3DCOLOR color);
  // Pre-transformed vertices, drawn as a strip or a list.
  void DrawScreen(const std::vector<ScreenVertex>& vertices, D3DPRIMITIVETYPE type = D3DPT_TRIANGLESTRIP);
  // A screen rectangle in pixels, corners exactly as given, texture 0..1 (or uRight).
  void DrawRect(float x0, float y0, float x1, float y1, D3DCOLOR color, float z = 0.5f, float uRight = 1.0f);
  void DrawLit(const std::vector<LitVertex>& vertices, D3DPRIMITIVETYPE type = D3DPT_TRIANGLESTRIP);
  void DrawVertices(const void* vertices, UINT count, UINT stride, DWORD fvf, D3DPRIMITIVETYPE type);
  // A texture of the given A8R8G8B8 pixels (row by row), one level.
  IDirect3DTexture8* MakeTexture(UINT width, UINT height, const std::vector<D3DCOLOR>& pixels);
  Pixel At(int x, int y);
  void ReadFrame();

  static IDirect3D8* d3d_;
  IDirect3DDevice8* device_ = nullptr;
  std::vector<std::uint8_t> frame_;
  UINT width_ = 0, height_ = 0;
};

// Channel value a float in 0..1 becomes, as the pipeline rounds it.
inline int Level(double value) { return int(value < 0 ? 0 : value > 1 ? 255 : value * 255.0 + 0.5); }

}  // namespace d3d8_test

#define EXPECT_PIXEL_NEAR(pixel, R, G, B, tolerance) \
  do {                                               \
    auto p_ = (pixel);                               \
    EXPECT_NEAR(p_.r, (R), (tolerance)) << "red";    \
    EXPECT_NEAR(p_.g, (G), (tolerance)) << "green";  \
    EXPECT_NEAR(p_.b, (B), (tolerance)) << "blue";   \
  } while (0)
