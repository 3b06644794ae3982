// The desktop picture as a device-independent bitmap and as a BMP file in
// memory, which the texture manager then reads like any other picture.
#pragma once

#include "platform/screen/screen_capture.h"

#include <cstdint>
#include <vector>

// The 40-byte header that opens a device-independent bitmap.
struct DibHeader {
  std::uint32_t size = 40;
  std::int32_t width = 0;
  std::int32_t height = 0;  // positive: rows bottom-up
  std::uint16_t planes = 1;
  std::uint16_t bitCount = 0;
  std::uint32_t compression = 0;  // uncompressed RGB
  std::uint32_t imageSize = 0;
  std::int32_t xPixelsPerMeter = 0;
  std::int32_t yPixelsPerMeter = 0;
  std::uint32_t coloursUsed = 0;
  std::uint32_t coloursImportant = 0;
};

// Colours in the colour table that follows a header: the explicit count
// when one is set, otherwise what the bit count implies (none above 8).
std::uint32_t DibColorCount(const DibHeader& header);
// Bytes of that colour table (4 a colour after a 40-byte header, else 3).
std::uint32_t DibPaletteSize(const DibHeader& header);

// The bitmap as header, colour table and pixel rows in one block; empty
// when there is no bitmap. A true-colour bitmap becomes 24 bits a pixel with
// no colour table; a colour-mapped (8-bit) one keeps its indices, 8 bits a
// pixel, after a 256-entry colour table made of its colour map. Rows run
// bottom-up, padded to 4 bytes.
std::vector<std::uint8_t> BitmapToDib(const DesktopBitmap* bitmap);

// A whole BMP file: the 14-byte file header followed by the DIB block.
// Empty when the block is not a DIB with a 40-byte header.
std::vector<std::uint8_t> DibToBmpFile(const std::vector<std::uint8_t>& dib);
