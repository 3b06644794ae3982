// The GL device on a window of the shell: the back buffer shown stretched
// over the client area through the gamma ramp, and loss while hidden.
#include "gl_fixture.h"
#include "platform/d3d8/device_window.h"
#include "platform/d3d8/frame_capture.h"
#include "platform/d3d8/gl/gl_headers.h"

#include <SDL2/SDL.h>

namespace d3d8_test {
namespace {

constexpr HWND kHandle = 4242;

class GlWindowTest : public GlDeviceTest {
 protected:
  void SetUp() override {
    GlDeviceTest::SetUp();
    if (IsSkipped()) return;
    window_ = SDL_CreateWindow("picture", 0, 0, 40, 30, SDL_WINDOW_OPENGL);
    ASSERT_NE(window_, nullptr) << SDL_GetError();
    d3d8::RegisterDeviceWindow(kHandle, window_);
    D3DPRESENT_PARAMETERS p{};
    p.BackBufferWidth = 20;
    p.BackBufferHeight = 15;
    p.BackBufferFormat = D3DFMT_X8R8G8B8;
    p.EnableAutoDepthStencil = TRUE;
    p.AutoDepthStencilFormat = D3DFMT_D16;
    params_ = p;
    ASSERT_EQ(d3d_->CreateDevice(0, D3DDEVTYPE_HAL, kHandle, D3DCREATE_HARDWARE_VERTEXPROCESSING, &p, &device_),
              D3D_OK);
    width_ = 20;
    height_ = 15;
  }
  void TearDown() override {
    GlDeviceTest::TearDown();
    d3d8::UnregisterDeviceWindow(kHandle);
    if (window_) SDL_DestroyWindow(window_);
  }
  // What the window shows: its surface read after the present (the
  // offscreen surfaces keep it), RGB rows top first.
  Pixel WindowAt(int x, int y) {
    SDL_GL_MakeCurrent(window_, SDL_GL_GetCurrentContext());
    GLint previous = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    GLubyte rgba[4] = {};
    glReadPixels(x, 29 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(previous));  // as the device's shadow knows it
    return Pixel{rgba[0], rgba[1], rgba[2]};
  }

  SDL_Window* window_ = nullptr;
  D3DPRESENT_PARAMETERS params_{};
};

TEST_F(GlWindowTest, PresentStretchesOverTheClientAreaThroughTheGammaRamp) {
  if (std::string(SDL_GetCurrentVideoDriver()) != "offscreen") GTEST_SKIP() << "reads the window's own surface";
  Clear(0xFF000000);
  DrawRect(0, 0, 10, 15, 0xFF804020);  // the left half
  D3DGAMMARAMP ramp;
  for (int i = 0; i < 256; ++i) {
    ramp.red[i] = WORD(65535 - i * 257);  // red inverted
    ramp.green[i] = WORD(i * 256);        // straight
    ramp.blue[i] = WORD((i / 2) * 257);   // halved
  }
  device_->SetGammaRamp(D3DSGR_CALIBRATE, &ramp);
  ASSERT_EQ(device_->Present(nullptr, nullptr, 0, nullptr), D3D_OK);
  // 20 x 15 over 40 x 30: the left 20 columns show the rectangle.
  EXPECT_PIXEL_NEAR(WindowAt(5, 10), 255 - 0x80, 0x40, 0x20 / 2, 1);
  EXPECT_PIXEL_NEAR(WindowAt(35, 10), 255, 0, 0, 1);
  // The back buffer itself stays as drawn.
  ReadFrame();
  EXPECT_PIXEL_NEAR(At(2, 2), 0x80, 0x40, 0x20, 0);
}

TEST_F(GlWindowTest, HiddenWindowLosesTheDeviceUntilReset) {
  EXPECT_EQ(device_->TestCooperativeLevel(), D3D_OK);
  SDL_HideWindow(window_);
  EXPECT_EQ(device_->TestCooperativeLevel(), D3DERR_DEVICELOST);
  EXPECT_EQ(device_->Present(nullptr, nullptr, 0, nullptr), D3DERR_DEVICELOST);
  SDL_ShowWindow(window_);
  EXPECT_EQ(device_->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
  EXPECT_EQ(device_->Reset(&params_), D3D_OK);
  EXPECT_EQ(device_->TestCooperativeLevel(), D3D_OK);
}

}  // namespace
}  // namespace d3d8_test
