// Shows the back buffer through the device's gamma ramp.
//
// A Direct3D gamma ramp acts on the signal sent to the display, not on the
// back buffer. We keep it that way without touching the desktop's own
// ramp (which would outlive a crash and is not there at all headless or
// under Xvfb): the picture is drawn to the window through a small shader
// that looks each channel up in a 256-entry table. A ramp that maps every
// level to itself takes the plain stretch path instead.
#pragma once

#include "platform/d3d8/d3d8.h"
#include "platform/d3d8/gl/gl_headers.h"
#include "platform/d3d8/gl/gl_state_cache.h"

#include <cstdint>

namespace d3d8 {

// What a display with 8 bits per channel shows for each level: the high
// byte of the ramp's entry. True when that is the level itself everywhere.
bool RampToLevels(const D3DGAMMARAMP& ramp, std::uint8_t levels[256][3]);

class GlGammaPass {
 public:
  ~GlGammaPass();
  bool Ready();  // compiles on first use; false when the driver refuses
  void SetRamp(const D3DGAMMARAMP& ramp);
  // Draws `source` over the whole of the current draw framebuffer.
  void Draw(GlStateCache& cache, GLuint source, int width, int height);

 private:
  GLuint program_ = 0, table_ = 0;
  bool failed_ = false;
};

}  // namespace d3d8
