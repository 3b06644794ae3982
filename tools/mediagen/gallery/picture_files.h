// Pictures into and out of the gallery's canvas.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/mediagen/image/image.h"

namespace mediagen {

// A JPEG, TGA or BMP file's pixels; false when it cannot be decoded.
bool DecodePicture(const std::vector<std::uint8_t>& file, Image& out);
// Read-back RGB rows, top first.
Image FromRgb(const std::vector<std::uint8_t>& rgb, unsigned width, unsigned height);

}  // namespace mediagen
