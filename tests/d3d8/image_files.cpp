/*
 * Builds TGA, BMP, JPEG and PNG files as byte vectors from one list of pixels, taken row by row
 * with the top row first. The TGA and BMP bytes are laid out by hand, with Put16 and Put32 for the
 * little-endian fields. The JPEG and PNG are encoded by stb_image_write, whose callback appends
 * each piece to the output vector. The caller must pass width * height pixels, as the sizes are
 * not checked against the list.
 */
#include "image_files.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include "stb_image_write.h"
#pragma GCC diagnostic pop

namespace d3d8_test {

namespace {

void Put16(std::vector<std::uint8_t>& out, unsigned v) {
  out.push_back(std::uint8_t(v));
  out.push_back(std::uint8_t(v >> 8));
}

// The low half goes first, so 54 is stored as 36 00 00 00 in hex.
void Put32(std::vector<std::uint8_t>& out, unsigned v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

}  // namespace

std::vector<std::uint8_t> MakeTga(int width, int height, const std::vector<Rgba>& pixels, bool alpha) {
  // Type 2 is uncompressed true colour, with no ID field and no colour map. These 12 bytes, the
  // two sizes, the depth and the descriptor make up the 18-byte header.
  std::vector<std::uint8_t> out = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  Put16(out, unsigned(width));
  Put16(out, unsigned(height));
  out.push_back(alpha ? 32 : 24);
  out.push_back(alpha ? 0x28 : 0x20);  // top-left origin, alpha bits
  for (const Rgba& p : pixels) {
    out.push_back(p.b);
    out.push_back(p.g);
    out.push_back(p.r);
    if (alpha) out.push_back(p.a);
  }
  return out;
}

std::vector<std::uint8_t> MakeBmp(int width, int height, const std::vector<Rgba>& pixels) {
  // BMP rows are padded to a multiple of four bytes: width 5 gives 15 bytes, rounded up to 16.
  unsigned rowBytes = (unsigned(width) * 3 + 3) & ~3u;
  unsigned imageBytes = rowBytes * unsigned(height);
  std::vector<std::uint8_t> out = {'B', 'M'};
  // The pixels start after 54 bytes, a 14-byte file header and a 40-byte info header.
  Put32(out, 54 + imageBytes);
  Put32(out, 0);
  Put32(out, 54);
  Put32(out, 40);
  Put32(out, unsigned(width));
  Put32(out, unsigned(height));
  Put16(out, 1);
  Put16(out, 24);
  Put32(out, 0);
  Put32(out, imageBytes);
  Put32(out, 2835);
  Put32(out, 2835);
  Put32(out, 0);
  Put32(out, 0);
  // A positive height in the header means bottom-up rows, so the last row of the list is written
  // first.
  for (int y = height - 1; y >= 0; --y) {
    for (int x = 0; x < width; ++x) {
      const Rgba& p = pixels[std::size_t(y) * width + x];
      out.push_back(p.b);
      out.push_back(p.g);
      out.push_back(p.r);
    }
    for (unsigned pad = unsigned(width) * 3; pad < rowBytes; ++pad) out.push_back(0);
  }
  return out;
}

std::vector<std::uint8_t> MakeJpeg(int width, int height, const std::vector<Rgba>& pixels) {
  std::vector<std::uint8_t> rgb;
  // Alpha is dropped here, to match the 3 components given to the writer.
  for (const Rgba& p : pixels) rgb.insert(rgb.end(), {p.r, p.g, p.b});
  std::vector<std::uint8_t> out;
  stbi_write_jpg_to_func(
      [](void* context, void* data, int size) {
        auto* bytes = static_cast<std::uint8_t*>(data);
        static_cast<std::vector<std::uint8_t>*>(context)->insert(
            static_cast<std::vector<std::uint8_t>*>(context)->end(), bytes, bytes + size);
      },
      &out, width, height, 3, rgb.data(), 100);
  return out;
}

std::vector<std::uint8_t> MakePng(int width, int height, const std::vector<Rgba>& pixels) {
  std::vector<std::uint8_t> rgba;
  for (const Rgba& p : pixels) rgba.insert(rgba.end(), {p.r, p.g, p.b, p.a});
  std::vector<std::uint8_t> out;
  // The stride of width * 4 tells the writer that the rows lie packed, as rgba holds them.
  stbi_write_png_to_func(
      [](void* context, void* data, int size) {
        auto* bytes = static_cast<std::uint8_t*>(data);
        static_cast<std::vector<std::uint8_t>*>(context)->insert(
            static_cast<std::vector<std::uint8_t>*>(context)->end(), bytes, bytes + size);
      },
      &out, width, height, 4, rgba.data(), width * 4);
  return out;
}

}  // namespace d3d8_test
