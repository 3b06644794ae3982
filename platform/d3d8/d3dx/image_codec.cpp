#include "platform/d3d8/d3dx/image_codec.h"

#include <cstring>

// Resampling and block compression, private to this file so other parts
// of the program may carry their own copy of the same library. Pictures
// are decoded by image_decoders.cpp, not by stb_image, which says of
// itself that it is not meant for files from elsewhere.
#define STB_IMAGE_RESIZE_STATIC
#define STB_IMAGE_RESIZE_IMPLEMENTATION
#define STB_DXT_STATIC
#define STB_DXT_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#include "stb_dxt.h"
#include "stb_image_resize.h"
#pragma GCC diagnostic pop

#include "platform/d3d8/d3dx/image_decoders.h"

namespace d3d8 {

bool DecodeImage(const void* data, std::size_t size, DecodedImage* image) {
  if (!data || size == 0) return false;
  const auto* p = static_cast<const std::uint8_t*>(data);
  *image = DecodedImage{};
  if (size >= 2 && p[0] == 'B' && p[1] == 'M') return DecodeBmp(p, size, image);
  if (size >= 3 && p[0] == 0xFF && p[1] == 0xD8 && p[2] == 0xFF) return DecodeJpeg(p, size, image);
  if (size >= 8 && std::memcmp(p, "\x89PNG\r\n\x1a\n", 8) == 0) return DecodePng(p, size, image);
  return DecodeTga(p, size, image);
}

std::vector<std::uint8_t> Resample(const std::vector<std::uint8_t>& rgba, int width, int height, int newWidth,
                                   int newHeight, ResampleFilter filter) {
  std::vector<std::uint8_t> out(std::size_t(newWidth) * newHeight * 4);
  if (filter == ResampleFilter::kPoint) {
    for (int y = 0; y < newHeight; ++y) {
      int sy = int((std::int64_t(y) * 2 + 1) * height / (2 * std::int64_t(newHeight)));
      for (int x = 0; x < newWidth; ++x) {
        int sx = int((std::int64_t(x) * 2 + 1) * width / (2 * std::int64_t(newWidth)));
        std::memcpy(&out[(std::size_t(y) * newWidth + x) * 4], &rgba[(std::size_t(sy) * width + sx) * 4], 4);
      }
    }
    return out;
  }
  stbir_filter kind = filter == ResampleFilter::kBox ? STBIR_FILTER_BOX : STBIR_FILTER_TRIANGLE;
  stbir_resize_uint8_generic(rgba.data(), width, height, 0, out.data(), newWidth, newHeight, 0, 4,
                             STBIR_ALPHA_CHANNEL_NONE, 0, STBIR_EDGE_CLAMP, kind, STBIR_COLORSPACE_LINEAR, nullptr);
  return out;
}

std::vector<std::uint8_t> HalveImage(const std::vector<std::uint8_t>& rgba, int width, int height, int* newWidth,
                                     int* newHeight) {
  int w = width > 1 ? width / 2 : 1;
  int h = height > 1 ? height / 2 : 1;
  int sx = width > 1 ? 2 : 1;
  int sy = height > 1 ? 2 : 1;
  std::vector<std::uint8_t> out(std::size_t(w) * h * 4);
  if (sx == 2 && sy == 2) {
    // Every level above the last rows and columns: four pixels to one, a
    // row pair at a time (the same rounded average as below, without its
    // index arithmetic per channel, which made mip chains a large part of
    // loading the scene's textures).
    const std::size_t rowBytes = std::size_t(width) * 4;
    for (int y = 0; y < h; ++y) {
      const std::uint8_t* upper = rgba.data() + std::size_t(y) * 2 * rowBytes;
      const std::uint8_t* lower = upper + rowBytes;
      std::uint8_t* target = out.data() + std::size_t(y) * w * 4;
      for (int x = 0; x < w * 4; x += 4, upper += 8, lower += 8) {
        for (int c = 0; c < 4; ++c) {
          target[x + c] = static_cast<std::uint8_t>((upper[c] + upper[4 + c] + lower[c] + lower[4 + c] + 2) / 4);
        }
      }
    }
    *newWidth = w;
    *newHeight = h;
    return out;
  }
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      for (int c = 0; c < 4; ++c) {
        unsigned sum = 0;
        for (int dy = 0; dy < sy; ++dy)
          for (int dx = 0; dx < sx; ++dx)
            sum += rgba[((std::size_t(y) * sy + dy) * width + std::size_t(x) * sx + dx) * 4 + c];
        unsigned n = unsigned(sx * sy);
        out[(std::size_t(y) * w + x) * 4 + c] = static_cast<std::uint8_t>((sum + n / 2) / n);
      }
    }
  }
  *newWidth = w;
  *newHeight = h;
  return out;
}

void CompressBlockDxt1(const std::uint8_t* rgba16, std::uint8_t* out) {
  stb_compress_dxt_block(out, rgba16, 0, STB_DXT_HIGHQUAL);
}

void CompressBlockDxt5(const std::uint8_t* rgba16, std::uint8_t* out) {
  stb_compress_dxt_block(out, rgba16, 1, STB_DXT_HIGHQUAL);
}

void CompressBlockDxt3(const std::uint8_t* rgba16, std::uint8_t* out) {
  // Explicit alpha: 4 bits per pixel, first pixel in the low nibble.
  for (int i = 0; i < 8; ++i) {
    unsigned lo = (rgba16[(2 * i) * 4 + 3] + 8) / 17;
    unsigned hi = (rgba16[(2 * i + 1) * 4 + 3] + 8) / 17;
    out[i] = static_cast<std::uint8_t>(lo | (hi << 4));
  }
  stb_compress_dxt_block(out + 8, rgba16, 0, STB_DXT_HIGHQUAL);
}

}  // namespace d3d8
