// The bitmap and icon readers take resources that were built elsewhere:
// any bytes must be refused or read without leaving their bounds.
#include <cstddef>
#include <cstdint>

#include "platform/window/dib_image.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  BitmapPixels picture;
  ReadBmpFile(data, size, picture);
  ReadIconImage(data, size, picture);
  return 0;
}
