// The GL device on an X window of the back buffer's size (run on Xvfb):
// frames go straight into the window's framebuffer, and the back buffer
// object keeps its colour and depth only while frames need it, here while
// a gamma ramp is applied.
#include "gl_fixture.h"
#include "platform/d3d8/device_window.h"
#include "platform/d3d8/gl/gl_device.h"

#include <SDL2/SDL.h>

#include <string>

namespace d3d8_test {
namespace {

constexpr HWND kHandle = 4343;

// Registered on its own, where a skip would pass unseen: no GL fails.
class GlOnXTest : public GlDeviceTest {
 protected:
  void SetUp() override { ASSERT_NE(d3d_, nullptr) << "no OpenGL on this display"; }
};

D3DGAMMARAMP Ramp(bool identity) {
  D3DGAMMARAMP ramp;
  for (int i = 0; i < 256; ++i) {
    ramp.red[i] = ramp.green[i] = WORD(i * 257);
    ramp.blue[i] = WORD((identity ? i : i / 2) * 257);
  }
  return ramp;
}

TEST_F(GlOnXTest, TheBackBufferObjectHoldsStorageOnlyForFramesDrawnInIt) {
  ASSERT_EQ(std::string(SDL_GetCurrentVideoDriver()), "x11") << "runs on an X display";
  SDL_Window* window = SDL_CreateWindow("picture", 0, 0, 32, 24, SDL_WINDOW_OPENGL);
  ASSERT_NE(window, nullptr) << SDL_GetError();
  d3d8::RegisterDeviceWindow(kHandle, window);
  D3DPRESENT_PARAMETERS p{};
  p.BackBufferWidth = 32;
  p.BackBufferHeight = 24;
  p.BackBufferFormat = D3DFMT_X8R8G8B8;
  p.EnableAutoDepthStencil = TRUE;
  p.AutoDepthStencilFormat = D3DFMT_D16;
  ASSERT_EQ(d3d_->CreateDevice(0, D3DDEVTYPE_HAL, kHandle, D3DCREATE_HARDWARE_VERTEXPROCESSING, &p, &device_), D3D_OK);
  width_ = 32;
  height_ = 24;
  auto* gl = dynamic_cast<d3d8::GlDevice*>(device_);
  ASSERT_NE(gl, nullptr);
  EXPECT_TRUE(gl->HoldsBackBufferStorage());  // made with the device, to know it can be

  struct Step {
    const char* what;
    bool identityRamp;
    bool heldAfterPresent;
  } steps[] = {
      {"straight into the window", true, false},
      {"through the ramp", false, true},
      {"through the ramp again", false, true},
      {"into the window again", true, false},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    const D3DGAMMARAMP ramp = Ramp(step.identityRamp);
    device_->SetGammaRamp(D3DSGR_CALIBRATE, &ramp);
    Clear(0xFF204080);
    DrawRect(0, 0, 16, 24, 0xFF804020);  // the left half
    ReadFrame();                         // the frame before the ramp, wherever it is drawn
    EXPECT_PIXEL_NEAR(At(4, 4), 0x80, 0x40, 0x20, 0);
    EXPECT_PIXEL_NEAR(At(28, 20), 0x20, 0x40, 0x80, 0);
    ASSERT_EQ(device_->Present(nullptr, nullptr, 0, nullptr), D3D_OK);
    EXPECT_EQ(gl->HoldsBackBufferStorage(), step.heldAfterPresent);
  }
  device_->Release();
  device_ = nullptr;
  d3d8::UnregisterDeviceWindow(kHandle);
  SDL_DestroyWindow(window);
}

}  // namespace
}  // namespace d3d8_test
