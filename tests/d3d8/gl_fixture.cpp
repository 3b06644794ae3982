/*
 * Gives the tests one Direct3D object per suite and a device per test. A test calls MakeDevice,
 * draws through helpers that all end in DrawVertices, and looks up pixels with At in the copy that
 * ReadFrame keeps in frame_. That copy stays until the next ReadFrame, so a test that draws again
 * must call it before At.
 */
#include "gl_fixture.h"

#include "platform/d3d8/frame_capture.h"
#include "platform/d3d8/gl/gl_direct3d.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace d3d8_test {

IDirect3D8* GlDeviceTest::d3d_ = nullptr;

void GlDeviceTest::SetUpTestSuite() { d3d_ = d3d8::CreateGlDirect3D(); }

void GlDeviceTest::TearDownTestSuite() {
  if (d3d_) d3d_->Release();
  d3d_ = nullptr;
}

void GlDeviceTest::SetUp() {
  // Skipping here keeps the test body from running, so the helpers can use d3d_ without checking
  // it.
  if (!d3d_) GTEST_SKIP() << "no OpenGL on this machine";
}

void GlDeviceTest::TearDown() {
  if (device_) device_->Release();
  device_ = nullptr;
}

void GlDeviceTest::MakeDevice(UINT width, UINT height, UINT samples) {
  if (device_) device_->Release();
  device_ = nullptr;
  D3DPRESENT_PARAMETERS p{};
  p.BackBufferWidth = width;
  p.BackBufferHeight = height;
  p.BackBufferFormat = D3DFMT_X8R8G8B8;
  p.BackBufferCount = 1;
  p.MultiSampleType = D3DMULTISAMPLE_TYPE(samples);
  p.SwapEffect = D3DSWAPEFFECT_DISCARD;
  p.EnableAutoDepthStencil = TRUE;
  p.AutoDepthStencilFormat = D3DFMT_D24X8;
  ASSERT_EQ(d3d_->CreateDevice(0, D3DDEVTYPE_HAL, 0, D3DCREATE_HARDWARE_VERTEXPROCESSING, &p, &device_), D3D_OK);
  width_ = width;
  height_ = height;
}

void GlDeviceTest::Clear(D3DCOLOR color) {
  ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, color, 1.0f, 0), D3D_OK);
}

void GlDeviceTest::DrawVertices(const void* vertices, UINT count, UINT stride, DWORD fvf, D3DPRIMITIVETYPE type) {
  IDirect3DVertexBuffer8* vb = nullptr;
  ASSERT_EQ(device_->CreateVertexBuffer(count * stride, 0, fvf, D3DPOOL_MANAGED, &vb), D3D_OK);
  BYTE* data = nullptr;
  vb->Lock(0, 0, &data, 0);
  std::memcpy(data, vertices, count * stride);
  vb->Unlock();
  device_->SetVertexShader(fvf);
  device_->SetStreamSource(0, vb, stride);
  // A list spends three vertices on each triangle, while in a strip each vertex after the second
  // adds one: 4 vertices make 2 triangles.
  UINT primitives = type == D3DPT_TRIANGLELIST ? count / 3 : count - 2;
  EXPECT_EQ(device_->DrawPrimitive(type, 0, primitives), D3D_OK);
  // Unbinds the buffer before its release, so the device is not left with a stream that points at
  // it.
  device_->SetStreamSource(0, nullptr, 0);
  vb->Release();
}

void GlDeviceTest::DrawScreen(const std::vector<ScreenVertex>& vertices, D3DPRIMITIVETYPE type) {
  // 0x144 is position with rhw (0x004), diffuse colour (0x040) and one texture coordinate set
  // (0x100), in the field order of ScreenVertex.
  DrawVertices(vertices.data(), UINT(vertices.size()), sizeof(ScreenVertex), 0x144, type);
}

void GlDeviceTest::DrawLit(const std::vector<LitVertex>& vertices, D3DPRIMITIVETYPE type) {
  // 0x152 is position (0x002), normal (0x010), diffuse colour (0x040) and one texture coordinate
  // set (0x100), matching LitVertex.
  DrawVertices(vertices.data(), UINT(vertices.size()), sizeof(LitVertex), 0x152, type);
}

void GlDeviceTest::DrawRect(float x0, float y0, float x1, float y1, D3DCOLOR color, float z, float uRight) {
  // The loading screen's strip order: bottom left, top left, bottom right, top right.
  DrawScreen({{x0, y1, z, 0.5f, color, 0, 1},
              {x0, y0, z, 0.5f, color, 0, 0},
              {x1, y1, z, 0.5f, color, uRight, 1},
              {x1, y0, z, 0.5f, color, uRight, 0}});
}

IDirect3DTexture8* GlDeviceTest::MakeTexture(UINT width, UINT height, const std::vector<D3DCOLOR>& pixels) {
  IDirect3DTexture8* texture = nullptr;
  EXPECT_EQ(device_->CreateTexture(width, height, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture), D3D_OK);
  if (!texture) return nullptr;
  D3DLOCKED_RECT locked;
  texture->LockRect(0, &locked, nullptr, 0);
  // Copies row by row because the pitch may be larger than width * 4. The caller gets the
  // reference and has to release it.
  for (UINT y = 0; y < height; ++y)
    std::memcpy(static_cast<BYTE*>(locked.pBits) + y * UINT(locked.Pitch), &pixels[y * width], width * 4);
  texture->UnlockRect(0);
  return texture;
}

void GlDeviceTest::ReadFrame() {
  UINT w = 0, h = 0;
  ASSERT_TRUE(d3d8::ReadBackBuffer(device_, &frame_, &w, &h));
  ASSERT_EQ(w, width_);
  ASSERT_EQ(h, height_);
  // OCELOFT_PICTURE_DIR=dir keeps every frame read as dir/<test>-<n>.png, to look at.
  if (const char* dir = std::getenv("OCELOFT_PICTURE_DIR")) {
    static int counter = 0;
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(dir) + "/" + info->test_suite_name() + "." + info->name() + "-" +
                       std::to_string(counter++) + ".png";
    // Names of parameterised tests contain slashes, which would be taken for folders; the ones in
    // dir and right after it stay.
    for (char& c : name)
      if (c == '/' && &c > name.data() + std::string(dir).size()) c = '_';
    d3d8::WritePng(name.c_str(), frame_.data(), w, h);
  }
}

Pixel GlDeviceTest::At(int x, int y) {
  if (frame_.empty()) ReadFrame();
  // Three bytes per pixel: in a 64-pixel-wide frame, (32, 32) starts at (32 * 64 + 32) * 3 = 6240.
  const std::uint8_t* p = &frame_[(std::size_t(y) * width_ + x) * 3];
  return Pixel{p[0], p[1], p[2]};
}

}  // namespace d3d8_test
