// The picture file decoders of the texture loader, one per format: JPEG
// through libjpeg-turbo, PNG through libpng, TGA and BMP our own. Each is
// given the file's bytes and size, refuses what it cannot decode (a
// damaged or cut-off file, a form it does not know), and refuses before
// allocating anything a picture larger than the file could hold or than
// kMaxImagePixels.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/d3d8/d3dx/image_codec.h"

namespace d3d8 {

inline constexpr int kMaxImageSide = 16384;
// 64 megapixels: four times the largest picture the system makes (the
// desktop of a 4K screen); 256 MiB as RGBA.
inline constexpr std::uint64_t kMaxImagePixels = std::uint64_t{1} << 26;

// Whether a picture of width x height may be decoded from a file of
// `fileSize` bytes that needs at least `bitsPerPixel` bits for each pixel
// (a compressed format passes the least its coding can spend).
bool ImageSizeAcceptable(std::int64_t width, std::int64_t height, double bitsPerPixel, std::size_t fileSize);

bool DecodeJpeg(const std::uint8_t* data, std::size_t size, DecodedImage* image);
bool DecodePng(const std::uint8_t* data, std::size_t size, DecodedImage* image);
bool DecodeTga(const std::uint8_t* data, std::size_t size, DecodedImage* image);
bool DecodeBmp(const std::uint8_t* data, std::size_t size, DecodedImage* image);

}  // namespace d3d8
