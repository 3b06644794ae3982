#include "platform/d3d8/d3dx/image_codec.h"

#include <cstring>

// The decoders we need and nothing else, private to this file so other
// parts of the program may carry their own copy of the same library.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_JPEG
#define STBI_ONLY_BMP
#define STBI_ONLY_TGA
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_MAX_DIMENSIONS 16384
#define STB_IMAGE_RESIZE_STATIC
#define STB_IMAGE_RESIZE_IMPLEMENTATION
#define STB_DXT_STATIC
#define STB_DXT_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#include "stb_image.h"
#include "stb_image_resize.h"
#include "stb_dxt.h"
#pragma GCC diagnostic pop

namespace d3d8 {

namespace {

// The decoders read missing bytes as zeros, so a cut-off file would come
// out as a picture with a black or grey end. These checks find the cut
// before decoding: every file must hold all the bytes its header promises.

unsigned Le16(const std::uint8_t* p) { return unsigned(p[0]) | unsigned(p[1]) << 8; }
std::uint32_t Le32(const std::uint8_t* p) { return Le16(p) | std::uint32_t(Le16(p + 2)) << 16; }

bool BmpComplete(const std::uint8_t* p, std::size_t size) {
  if (size < 30) return false;
  std::uint32_t offset = Le32(p + 10);
  std::uint32_t headerSize = Le32(p + 14);
  if (headerSize < 40 || size < 34) return true;  // old headers: the decoder checks them itself
  std::int64_t width = std::int32_t(Le32(p + 18));
  std::int64_t height = std::int32_t(Le32(p + 22));
  unsigned bits = Le16(p + 28);
  std::uint32_t compression = Le32(p + 30);
  if (compression != 0 && compression != 3) return true;  // run-length data has no fixed size
  if (width <= 0 || height == 0 || bits == 0) return false;
  if (height < 0) height = -height;
  std::uint64_t row = ((std::uint64_t(width) * bits + 31) / 32) * 4;
  return std::uint64_t(offset) + row * std::uint64_t(height) <= size;
}

bool TgaComplete(const std::uint8_t* p, std::size_t size) {
  if (size < 18) return false;
  unsigned idLength = p[0], mapType = p[1], type = p[2];
  std::uint64_t mapBytes = mapType ? std::uint64_t(Le16(p + 5)) * ((p[7] + 7) / 8) : 0;
  std::uint64_t pixels = std::uint64_t(Le16(p + 12)) * Le16(p + 14);
  unsigned pixelBytes = (p[16] + 7) / 8;
  std::uint64_t at = 18 + idLength + mapBytes;
  if (pixelBytes == 0 || at > size) return false;
  if (type == 1 || type == 2 || type == 3) return at + pixels * pixelBytes <= size;
  if (type == 9 || type == 10 || type == 11) {
    // Walk the packets: a header byte, then one pixel (run) or n pixels (raw).
    for (std::uint64_t done = 0; done < pixels;) {
      if (at >= size) return false;
      unsigned header = p[at++];
      unsigned count = (header & 0x7F) + 1;
      at += (header & 0x80) ? pixelBytes : std::uint64_t(count) * pixelBytes;
      if (at > size) return false;
      done += count;
    }
    return true;
  }
  return false;
}

// Huffman tables may list at most 256 codes; the decoder's tables hold no
// more and it does not check.
bool HuffmanTablesFit(const std::uint8_t* p, std::size_t length) {
  std::size_t at = 0;
  while (at < length) {
    if (at + 17 > length) return false;
    unsigned n = 0;
    for (int i = 1; i <= 16; ++i) n += p[at + i];
    if (n > 256) return false;
    at += 17 + n;
  }
  return at == length;
}

bool JpegComplete(const std::uint8_t* p, std::size_t size) {
  // Walk the header segments up to the start of the scan data.
  std::size_t at = 2;
  std::size_t scan = 0;
  while (at + 4 <= size) {
    if (p[at] != 0xFF) return false;
    unsigned marker = p[at + 1];
    if (marker == 0xFF) {  // fill byte
      ++at;
      continue;
    }
    std::size_t length = (std::size_t(p[at + 2]) << 8) | p[at + 3];
    if (length < 2 || at + 2 + length > size) return false;
    if (marker == 0xC4 && !HuffmanTablesFit(p + at + 4, length - 2)) return false;
    if (marker == 0xDA) {
      scan = at;
      break;
    }
    at += 2 + length;
  }
  if (scan == 0) return false;
  // Tables may also come between the scans of a progressive picture.
  for (std::size_t i = scan; i + 4 <= size; ++i) {
    if (p[i] == 0xFF && p[i + 1] == 0xC4) {
      std::size_t length = (std::size_t(p[i + 2]) << 8) | p[i + 3];
      if (length < 2 || i + 2 + length > size || !HuffmanTablesFit(p + i + 4, length - 2)) return false;
    }
  }
  // The end-of-image marker must follow the start of the scan data.
  for (std::size_t i = size - 1; i > scan + 1; --i)
    if (p[i - 1] == 0xFF && p[i] == 0xD9) return true;
  return false;
}

bool PngComplete(const std::uint8_t* p, std::size_t size) {
  static const std::uint8_t end[4] = {'I', 'E', 'N', 'D'};
  for (std::size_t i = size >= 12 ? size - 12 : 0; i + 4 <= size; ++i)
    if (std::memcmp(p + i, end, 4) == 0) return true;
  return false;
}

bool LooksComplete(const std::uint8_t* p, std::size_t size) {
  if (size >= 2 && p[0] == 'B' && p[1] == 'M') return BmpComplete(p, size);
  if (size >= 3 && p[0] == 0xFF && p[1] == 0xD8 && p[2] == 0xFF) return JpegComplete(p, size);
  if (size >= 8 && p[0] == 0x89 && p[1] == 'P' && p[2] == 'N' && p[3] == 'G') return PngComplete(p, size);
  return TgaComplete(p, size);
}

}  // namespace

bool DecodeImage(const void* data, std::size_t size, DecodedImage* image) {
  if (!data || size == 0 || size > 0x7FFFFFFF) return false;
  int w = 0, h = 0, channels = 0;
  const auto* bytes = static_cast<const stbi_uc*>(data);
  if (!LooksComplete(bytes, size)) return false;
  stbi_uc* pixels = stbi_load_from_memory(bytes, static_cast<int>(size), &w, &h, &channels, 4);
  if (!pixels) return false;
  if (w <= 0 || h <= 0) {
    stbi_image_free(pixels);
    return false;
  }
  image->width = w;
  image->height = h;
  image->hasAlpha = channels == 2 || channels == 4;
  image->rgba.assign(pixels, pixels + std::size_t(w) * h * 4);
  stbi_image_free(pixels);
  return true;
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
