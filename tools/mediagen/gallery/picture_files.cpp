// The picture decoder is compiled here with static linkage so that it
// cannot clash with the copy inside the Direct3D stand-in.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb_image.h>
#pragma GCC diagnostic pop

#include "tools/mediagen/gallery/picture_files.h"

namespace mediagen {

// Asks the decoder for four channels whatever the file holds, so a picture without alpha comes out
// opaque. On failure out keeps its former contents.
bool DecodePicture(const std::vector<std::uint8_t>& file, Image& out) {
  int w = 0, h = 0, channels = 0;
  stbi_uc* px = stbi_load_from_memory(file.data(), static_cast<int>(file.size()), &w, &h, &channels, 4);
  if (!px) return false;
  out = Image(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const stbi_uc* p = px + (static_cast<std::size_t>(y) * w + x) * 4;
      out.At(x, y) = {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
    }
  // The pixels belong to the decoder and go back through its own free function, once they have
  // been copied.
  stbi_image_free(px);
  return true;
}

// Expects width * height * 3 bytes with no padding between rows; in a picture 1024 wide, pixel (2,
// 1) starts at byte 3078. Each pixel is made opaque.
Image FromRgb(const std::vector<std::uint8_t>& rgb, unsigned width, unsigned height) {
  Image out(static_cast<int>(width), static_cast<int>(height));
  for (unsigned y = 0; y < height; ++y)
    for (unsigned x = 0; x < width; ++x) {
      const std::uint8_t* p = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
      out.At(static_cast<int>(x), static_cast<int>(y)) = {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1};
    }
  return out;
}

}  // namespace mediagen
