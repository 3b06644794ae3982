// Picture work behind the D3DX texture loader: decoding a file in memory,
// resampling, halving for mip levels and packing 4x4 blocks. Pixels are
// RGBA, 8 bits per channel, rows top to bottom.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace d3d8 {

struct DecodedImage {
  int width = 0, height = 0;
  bool hasAlpha = false;  // the file itself carries an alpha channel
  std::vector<std::uint8_t> rgba;
};

// JPEG, TGA, BMP or PNG (image_decoders.h); false for anything else, a
// damaged or truncated file, or a picture over 16384 pixels on a side, of
// more than 64 megapixels or larger than its file could hold.
bool DecodeImage(const void* data, std::size_t size, DecodedImage* image);

enum class ResampleFilter { kPoint, kBox, kTriangle };

std::vector<std::uint8_t> Resample(const std::vector<std::uint8_t>& rgba, int width, int height, int newWidth,
                                   int newHeight, ResampleFilter filter);

// The next mip level: each pixel the average of the 2x2 (or 2x1) pixels it covers.
std::vector<std::uint8_t> HalveImage(const std::vector<std::uint8_t>& rgba, int width, int height, int* newWidth,
                                     int* newHeight);

// One 4x4 block (16 RGBA pixels) into DXT1 (8 bytes), DXT3 or DXT5 (16 bytes).
void CompressBlockDxt1(const std::uint8_t* rgba16, std::uint8_t* out);
void CompressBlockDxt3(const std::uint8_t* rgba16, std::uint8_t* out);
void CompressBlockDxt5(const std::uint8_t* rgba16, std::uint8_t* out);

}  // namespace d3d8
