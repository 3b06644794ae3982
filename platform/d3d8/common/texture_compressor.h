// A device that can pack pictures into DXT blocks itself (the GL device
// asks the driver). The texture loader uses it when the device offers it
// and packs the blocks on its own otherwise.
#pragma once

#include "platform/d3d8/d3d8.h"

#include <cstdint>

namespace d3d8 {

class TextureCompressor {
 public:
  // `rgba` is width x height (both multiples of 4), rows top to bottom;
  // `out` receives the level in `format`'s block layout. False: not done.
  virtual bool CompressLevel(const std::uint8_t* rgba, UINT width, UINT height, D3DFORMAT format, BYTE* out) = 0;

 protected:
  ~TextureCompressor() = default;
};

}  // namespace d3d8
