// A device whose back buffer can be read back (see frame_capture.h).
#pragma once

#include "platform/d3d8/d3d8.h"

#include <cstdint>
#include <vector>

namespace d3d8 {

class FrameSource {
 public:
  // The back buffer as RGB, 8 bits per channel, rows top first.
  virtual bool ReadFrame(std::vector<std::uint8_t>* rgb, UINT* width, UINT* height) = 0;
  // From now on every presented frame stays readable until the next one.
  virtual void KeepPresentedFrames() {}

 protected:
  ~FrameSource() = default;
};

}  // namespace d3d8
