/*
 * Builds DIB blocks from captured bitmaps and wraps finished blocks as BMP files, entirely in
 * memory. BitmapToDib fills in a DibHeader, sizes one zeroed buffer from it, then writes the
 * header, colour table and rows into that buffer. DibToBmpFile works from the bytes alone: it
 * reads back the fields that give the colour table's length, which it needs to locate the pixels.
 * Both answer an empty vector for input they refuse.
 */
#include "media/desktop_dib.h"

#include <algorithm>
#include <cstring>

namespace {

void Put16(std::uint8_t* at, std::uint16_t v) {
  at[0] = static_cast<std::uint8_t>(v);
  at[1] = static_cast<std::uint8_t>(v >> 8);
}
void Put32(std::uint8_t* at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
// The top byte is widened to unsigned first, because shifting a byte of 0x80 or more by 24 would
// overflow an int.
std::uint32_t Get32(const std::uint8_t* at) {
  return at[0] | (at[1] << 8) | (at[2] << 16) | (static_cast<std::uint32_t>(at[3]) << 24);
}

// Fields go out one by one at fixed offsets, so neither struct padding nor the host's byte order
// reaches the block.
void WriteHeader(std::uint8_t* at, const DibHeader& h) {
  Put32(at + 0, h.size);
  Put32(at + 4, static_cast<std::uint32_t>(h.width));
  Put32(at + 8, static_cast<std::uint32_t>(h.height));
  Put16(at + 12, h.planes);
  Put16(at + 14, h.bitCount);
  Put32(at + 16, h.compression);
  Put32(at + 20, h.imageSize);
  Put32(at + 24, static_cast<std::uint32_t>(h.xPixelsPerMeter));
  Put32(at + 28, static_cast<std::uint32_t>(h.yPixelsPerMeter));
  Put32(at + 32, h.coloursUsed);
  Put32(at + 36, h.coloursImportant);
}

// The bit counts a DIB can have, as the copy raises the screen's to.
std::uint16_t DibBitCount(int planes, int bitsPerPixel) {
  // Planes count too: 4 planes of 1 bit give 4, while 1 plane of 16 bits gives 24.
  int bits = planes * bitsPerPixel;
  if (bits <= 1) return 1;
  if (bits <= 4) return 4;
  if (bits <= 8) return 8;
  return 24;
}

}  // namespace

std::uint32_t DibColorCount(const DibHeader& header) {
  if (header.size == 40 && header.coloursUsed != 0) return header.coloursUsed;
  switch (header.bitCount) {
    case 1: return 2;
    case 4: return 16;
    case 8: return 256;
    default: return 0;
  }
}

std::uint32_t DibPaletteSize(const DibHeader& header) { return DibColorCount(header) * (header.size == 40 ? 4 : 3); }

namespace {

// The colour table of a colour-mapped bitmap: its screen's colour map,
// B, G, R, 0 an entry, unused entries black.
void WriteColourTable(const DesktopBitmap& bitmap, std::uint8_t* table, std::uint32_t bytes) {
  // A map shorter than the table leaves the remaining entries at the buffer's zeros; a longer one
  // is cut.
  std::memcpy(table, bitmap.colourTable.data(), std::min<std::size_t>(bytes, bitmap.colourTable.size()));
}

// Rows bottom-up, each padded to 4 bytes: 3 bytes (B, G, R) a pixel from a
// true-colour bitmap, or its index a byte from a colour-mapped one.
void WriteRows(const DesktopBitmap& bitmap, std::uint16_t bitCount, std::size_t stride, std::uint8_t* pixels) {
  const int inBytes = DesktopBytesPerPixel(bitmap);
  const std::size_t inStride = static_cast<std::size_t>(bitmap.width) * inBytes;
  for (int y = 0; y < bitmap.height; ++y) {
    // Input rows run top-down, so output row 0 takes input row height - 1.
    const std::uint8_t* in = bitmap.pixels.data() + static_cast<std::size_t>(bitmap.height - 1 - y) * inStride;
    std::uint8_t* out = pixels + static_cast<std::size_t>(y) * stride;
    if (bitCount == 8) {
      std::memcpy(out, in, inStride);
      continue;
    }
    // Each input pixel is 4 bytes wide; the fourth is dropped.
    for (int x = 0; x < bitmap.width; ++x, in += 4, out += 3) {
      out[0] = in[0];
      out[1] = in[1];
      out[2] = in[2];
    }
  }
}

}  // namespace

std::vector<std::uint8_t> BitmapToDib(const DesktopBitmap* bitmap) {
  // The signs are tested before width and height are cast to size_t, where a negative value would
  // turn huge.
  if (!bitmap || bitmap->width <= 0 || bitmap->height <= 0 || bitmap->height >= 65536 ||
      bitmap->pixels.size() < static_cast<std::size_t>(bitmap->width) * bitmap->height * DesktopBytesPerPixel(*bitmap))
    return {};

  DibHeader header;
  header.width = bitmap->width;
  header.height = bitmap->height;
  header.bitCount = DibBitCount(bitmap->planes, bitmap->bitsPerPixel);
  // A colour-mapped screen gives one index a byte and its colour map; the
  // 1- and 4-bit forms have no screens of their own here.
  if (header.bitCount != 24 && header.bitCount != 8) return {};
  if (header.bitCount == 8 && bitmap->colourTable.empty()) return {};

  // Rounds the row's bits up to whole 32-bit words: 5 pixels at 24 bits are 120 bits, hence 4
  // words or 16 bytes, the last being padding.
  const std::size_t stride = ((static_cast<std::size_t>(bitmap->width) * header.bitCount + 31) / 32) * 4;
  header.imageSize = static_cast<std::uint32_t>(stride * bitmap->height);
  const std::uint32_t palette = DibPaletteSize(header);

  // The zero fill supplies the row padding, which WriteRows skips.
  std::vector<std::uint8_t> dib(header.size + palette + header.imageSize, 0);
  WriteHeader(dib.data(), header);
  if (palette > 0) WriteColourTable(*bitmap, dib.data() + header.size, palette);
  WriteRows(*bitmap, header.bitCount, stride, dib.data() + header.size + palette);
  return dib;
}

std::vector<std::uint8_t> DibToBmpFile(const std::vector<std::uint8_t>& dib) {
  // The length test must come first, as Get32 reads four bytes unconditionally.
  if (dib.size() < 40 || Get32(dib.data()) != 40) return {};
  DibHeader header;
  header.coloursUsed = Get32(dib.data() + 32);
  header.bitCount = static_cast<std::uint16_t>(dib[14] | (dib[15] << 8));
  const std::uint32_t palette = DibPaletteSize(header);
  if (dib.size() < 40u + palette) return {};

  std::vector<std::uint8_t> file(14 + dib.size());
  file[0] = 'B';
  file[1] = 'M';
  Put32(file.data() + 2, static_cast<std::uint32_t>(file.size()));
  // Offset of the pixels from the start of the file: 54 without a colour table, 1078 with 256
  // four-byte entries.
  Put32(file.data() + 10, 14 + 40 + palette);
  std::memcpy(file.data() + 14, dib.data(), dib.size());
  return file;
}
