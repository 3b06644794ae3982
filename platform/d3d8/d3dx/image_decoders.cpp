/*
 * Turns JPEG, PNG, TGA and BMP data in memory into packed RGBA rows, top row first. DecodeImage
 * picks the decoder by signature and falls back to DecodeTga, whose format has no leading
 * signature, so that one leans on its own header checks. JPEG and PNG go through their libraries,
 * while TGA and BMP are read by hand with the little-endian helpers. Each decoder passes the
 * header's dimensions and the fewest bits a pixel can cost to ImageSizeAcceptable before it
 * allocates the pixels, so a tiny file can't claim a huge picture. Width and height are stored
 * only once decoding has succeeded.
 */
#include "platform/d3d8/d3dx/image_decoders.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>
#include <png.h>

namespace d3d8 {

// The sides come in as 64-bit so that a header's value is judged before it is narrowed to int, and
// they are bounded before being multiplied. The last test asks whether the file has enough bits:
// 100 x 100 pixels at 24 bits need 240000, so 30000 bytes pass and 29999 don't.
bool ImageSizeAcceptable(std::int64_t width, std::int64_t height, double bitsPerPixel, std::size_t fileSize) {
  if (width <= 0 || height <= 0 || width > kMaxImageSide || height > kMaxImageSide) return false;
  const std::uint64_t pixels = static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height);
  if (pixels > kMaxImagePixels) return false;
  return static_cast<double>(pixels) * bitsPerPixel <= static_cast<double>(fileSize) * 8.0;
}

namespace {

// Built byte by byte, so neither alignment nor the host's byte order matters: 0x34 0x12 gives
// 0x1234. The caller must have checked that the bytes exist.
unsigned Le16(const std::uint8_t* p) { return unsigned(p[0]) | unsigned(p[1]) << 8; }
std::uint32_t Le32(const std::uint8_t* p) { return Le16(p) | std::uint32_t(Le16(p + 2)) << 16; }

// ---- JPEG ------------------------------------------------------------

// The least a JPEG spends on a pixel: a 4:2:0 block of 256 pixels whose
// six 8x8 blocks each code in two bits. Anything smaller is not a picture
// this file can hold.
constexpr double kJpegLeastBitsPerPixel = 12.0 / 256.0 / 2.0;

// `manager` has to stay the first member: the handlers get a pointer to it from libjpeg and cast
// it back to the whole struct to reach `jump`.
struct JpegError {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
};

// libjpeg requires that error_exit never returns; the jump lands at the setjmp in DecodeJpeg.
[[noreturn]] void JpegFail(j_common_ptr info) { std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1); }

// Warnings mean damaged data the library would paper over: refused too.
void JpegMessage(j_common_ptr info, int level) {
  // Negative levels are warnings, among them a file that ends too early; levels from zero up are
  // trace messages and are ignored.
  if (level < 0) std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1);
}

// Replaces the default handler, which prints to stderr.
void JpegQuiet(j_common_ptr) {}

}  // namespace

bool DecodeJpeg(const std::uint8_t* data, std::size_t size, DecodedImage* image) {
  jpeg_decompress_struct info;
  JpegError error;
  // Set before jpeg_create_decompress, which already reports its own errors through it.
  info.err = jpeg_std_error(&error.manager);
  error.manager.error_exit = JpegFail;
  error.manager.emit_message = JpegMessage;
  error.manager.output_message = JpegQuiet;
  // Rows live outside the jump's reach so that nothing is left behind.
  std::vector<std::uint8_t>* rows = &image->rgba;
  jpeg_create_decompress(&info);
  // Errors raised in the calls below come back here with a nonzero value. One place then frees the
  // decoder and drops the half-filled rows.
  if (setjmp(error.jump) != 0) {
    jpeg_destroy_decompress(&info);
    rows->clear();
    return false;
  }
  jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
  if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  // Grey and colour pictures only (no CMYK); 8 bits a sample.
  if (info.jpeg_color_space != JCS_GRAYSCALE && info.jpeg_color_space != JCS_YCbCr &&
      info.jpeg_color_space != JCS_RGB) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  if (!ImageSizeAcceptable(info.image_width, info.image_height, kJpegLeastBitsPerPixel, size)) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  // Makes libjpeg-turbo write four bytes a pixel with alpha at 255, for grey pictures too, so its
  // rows fit the RGBA buffer directly.
  info.out_color_space = JCS_EXT_RGBA;
  jpeg_start_decompress(&info);
  const std::size_t stride = std::size_t(info.output_width) * 4;
  rows->assign(stride * info.output_height, 0);
  // jpeg_read_scanlines advances output_scanline itself, so the row pointer is worked out anew
  // from it each time round.
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = rows->data() + std::size_t(info.output_scanline) * stride;
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  image->width = static_cast<int>(info.output_width);
  image->height = static_cast<int>(info.output_height);
  image->hasAlpha = false;
  jpeg_destroy_decompress(&info);
  return true;
}

// ---- PNG -------------------------------------------------------------

namespace {

// Deflate gives at most about 1032 bytes for one; a row adds its filter byte.
constexpr double kPngLeastBitsPerPixel = 1.0 / 1100.0;

}  // namespace

bool DecodePng(const std::uint8_t* data, std::size_t size, DecodedImage* image) {
  png_image png;
  // libpng wants the struct zeroed and the version set before the first call.
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&png, data, size)) return false;
  if (!ImageSizeAcceptable(png.width, png.height, kPngLeastBitsPerPixel, size)) {
    png_image_free(&png);
    return false;
  }
  // Must be read before the next line replaces the file's format with the one wanted for output.
  image->hasAlpha = (png.format & PNG_FORMAT_FLAG_ALPHA) != 0;
  png.format = PNG_FORMAT_RGBA;
  image->rgba.assign(std::size_t(png.width) * png.height * 4, 0);
  // A row stride of 0 means tightly packed rows. On success libpng releases its own state, so only
  // the failure path calls png_image_free.
  if (!png_image_finish_read(&png, nullptr, image->rgba.data(), 0, nullptr)) {
    png_image_free(&png);
    image->rgba.clear();
    return false;
  }
  image->width = static_cast<int>(png.width);
  image->height = static_cast<int>(png.height);
  return true;
}

// ---- TGA -------------------------------------------------------------

// Types 1 and 9 (colour-mapped), 2 and 10 (true colour), 3 and 11 (grey),
// the second of each pair run-length coded; 8, 15, 16, 24 and 32 bits a
// pixel as each type allows; rows bottom up unless the descriptor says
// otherwise, columns right to left when it says so.
bool DecodeTga(const std::uint8_t* p, std::size_t size, DecodedImage* image) {
  if (size < 18) return false;
  const unsigned idLength = p[0], mapType = p[1], type = p[2];
  const unsigned mapFirst = Le16(p + 3), mapLength = Le16(p + 5), mapBits = p[7];
  const int width = static_cast<int>(Le16(p + 12)), height = static_cast<int>(Le16(p + 14));
  const unsigned bits = p[16], descriptor = p[17];
  const bool mapped = type == 1 || type == 9;
  const bool grey = type == 3 || type == 11;
  // Holds only because the next test lets no type above 9 through but 10 and 11.
  const bool rle = type >= 9;
  if (!(type == 1 || type == 2 || type == 3 || type == 9 || type == 10 || type == 11)) return false;
  if (mapped && (mapType != 1 || bits != 8 || (mapBits != 15 && mapBits != 16 && mapBits != 24 && mapBits != 32)))
    return false;
  if (grey && bits != 8) return false;
  if (!mapped && !grey && bits != 15 && bits != 16 && bits != 24 && bits != 32) return false;
  const unsigned pixelBytes = (bits + 7) / 8;
  // A true-colour file may carry a map as well; its bytes must still be skipped to find the
  // pixels.
  const std::size_t mapBytes = mapType ? std::size_t(mapLength) * ((mapBits + 7) / 8) : 0;
  std::size_t at = 18 + idLength + mapBytes;
  if (at > size) return false;
  // The cheapest run is one header byte and one pixel for 128 pixels: at 24 bits (1 + 3) * 8 / 128
  // = 0.25 bits a pixel. Without runs it is the full pixel size.
  const double leastBits = rle ? (1.0 + pixelBytes) * 8.0 / 128.0 : pixelBytes * 8.0;
  if (!ImageSizeAcceptable(width, height, leastBits, size - at)) return false;

  // One pixel of `bytes` bytes (15/16 bits: 5 bits a channel) as RGBA.
  auto colour = [](const std::uint8_t* q, unsigned bytes, std::uint8_t* out) {
    if (bytes == 1) {
      out[0] = out[1] = out[2] = q[0];
      out[3] = 255;
    } else if (bytes == 2) {
      const unsigned v = Le16(q);
      // Scales 0-31 to 0-255, rounding down: 31 gives 255 and 16 gives 131. The top bit of the 16
      // is ignored and the pixel made opaque.
      out[0] = static_cast<std::uint8_t>(((v >> 10) & 31) * 255 / 31);
      out[1] = static_cast<std::uint8_t>(((v >> 5) & 31) * 255 / 31);
      out[2] = static_cast<std::uint8_t>((v & 31) * 255 / 31);
      out[3] = 255;
    } else {
      out[0] = q[2];
      out[1] = q[1];
      out[2] = q[0];
      out[3] = bytes == 4 ? q[3] : 255;
    }
  };
  std::vector<std::uint8_t> palette;
  if (mapped) {
    const unsigned entryBytes = (mapBits + 7) / 8;
    // The map may start at an index above zero. With mapFirst 16 and mapLength 16 there are 32
    // entries, and the first 16 stay zero.
    palette.assign(std::size_t(mapFirst + mapLength) * 4, 0);
    const std::uint8_t* map = p + 18 + idLength;
    for (unsigned i = 0; i < mapLength; ++i) colour(map + i * entryBytes, entryBytes, &palette[(mapFirst + i) * 4]);
  }
  auto pixel = [&](const std::uint8_t* q, std::uint8_t* out) {
    // The comma expression runs the conversion and then returns true; only a palette index past
    // the end can fail.
    if (!mapped) return colour(q, grey ? 1 : pixelBytes, out), true;
    if (std::size_t(q[0]) * 4 + 4 > palette.size()) return false;
    std::memcpy(out, &palette[q[0] * 4], 4);
    return true;
  };

  // Pixels in file order, then placed by the descriptor's origin bits.
  const std::size_t count = std::size_t(width) * height;
  std::vector<std::uint8_t> ordered(count * 4);
  for (std::size_t done = 0; done < count;) {
    std::size_t run = 1;
    bool repeat = false;
    if (rle) {
      if (at >= size) return false;
      const unsigned header = p[at++];
      run = (header & 0x7F) + 1;
      repeat = (header & 0x80) != 0;
      // A run may cross from one row to the next but not go past the last pixel, which keeps the
      // writes inside `ordered`.
      if (run > count - done) return false;
    }
    for (std::size_t i = 0; i < run; ++i, ++done) {
      // A repeated run stores its pixel once: the first round reads it and the rest copy the pixel
      // before. A raw run reads each one.
      if (!repeat || i == 0) {
        if (at + pixelBytes > size) return false;
        if (!pixel(p + at, &ordered[done * 4])) return false;
        at += pixelBytes;
      } else {
        std::memcpy(&ordered[done * 4], &ordered[(done - 1) * 4], 4);
      }
    }
  }
  const bool topDown = (descriptor & 0x20) != 0, rightToLeft = (descriptor & 0x10) != 0;
  image->rgba.assign(count * 4, 0);
  for (int y = 0; y < height; ++y) {
    // In a bottom-up picture of height 4 the first row in the file goes to row 3.
    const int row = topDown ? y : height - 1 - y;
    for (int x = 0; x < width; ++x) {
      const int column = rightToLeft ? width - 1 - x : x;
      std::memcpy(&image->rgba[(std::size_t(row) * width + column) * 4], &ordered[(std::size_t(y) * width + x) * 4], 4);
    }
  }
  image->width = width;
  image->height = height;
  // Only 32-bit true colour (and a 32-bit map) carries an alpha channel.
  image->hasAlpha = (!mapped && !grey && bits == 32) || (mapped && mapBits == 32);
  return true;
}

// ---- BMP -------------------------------------------------------------

namespace {

// A channel of `mask` scaled to 8 bits.
struct Channel {
  std::uint32_t mask = 0;
  int shift = 0;
  int width = 0;
  // Finds the lowest set bit and the length of the run of ones from there: 0x7C00 gives shift 10
  // and width 5. A zero mask returns early, as the search for a set bit would never end.
  explicit Channel(std::uint32_t m) : mask(m) {
    if (mask == 0) return;
    while (((mask >> shift) & 1) == 0) ++shift;
    while (shift + width < 32 && ((mask >> (shift + width)) & 1) != 0) ++width;
  }
  std::uint8_t From(std::uint32_t v) const {
    if (width == 0) return 0;
    const std::uint32_t c = (v & mask) >> shift;
    // Largest value the channel can hold. Width 32 is set apart because shifting a 32-bit value by
    // 32 is undefined.
    const std::uint32_t top = (width >= 32 ? 0xFFFFFFFFu : (1u << width) - 1);
    // Rounds to nearest: 16 of 31 gives (4080 + 15) / 31 = 132. The 64-bit product keeps wide
    // channels from overflowing.
    return static_cast<std::uint8_t>((std::uint64_t(c) * 255 + top / 2) / top);
  }
};

}  // namespace

// Uncompressed pictures of 1, 4, 8 (with a palette), 16, 24 and 32 bits a
// pixel, with bit-field masks for 16 and 32; the core header (12 bytes)
// and the info headers of 40 bytes and more. Run-length coded pictures
// are refused.
bool DecodeBmp(const std::uint8_t* p, std::size_t size, DecodedImage* image) {
  // 26 bytes are the 14-byte file header and the 12-byte core header, the smallest pair accepted.
  if (size < 26 || p[0] != 'B' || p[1] != 'M') return false;
  const std::uint32_t offset = Le32(p + 10);
  const std::uint32_t headerSize = Le32(p + 14);
  std::int64_t width, height;
  unsigned bits;
  std::uint32_t compression = 0, coloursUsed = 0;
  unsigned paletteEntry = 4;
  if (headerSize == 12) {
    width = Le16(p + 18);
    height = static_cast<std::int16_t>(Le16(p + 20));
    bits = Le16(p + 24);
    paletteEntry = 3;
  } else if (headerSize >= 40 && size >= 14 + 40) {
    width = static_cast<std::int32_t>(Le32(p + 18));
    height = static_cast<std::int32_t>(Le32(p + 22));
    bits = Le16(p + 28);
    compression = Le32(p + 30);
    coloursUsed = Le32(p + 46);
  } else {
    return false;
  }
  const bool topDown = height < 0;
  // A negative height marks rows stored top to bottom. In 64 bits even the lowest 32-bit value can
  // be negated.
  if (topDown) height = -height;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return false;
  constexpr std::uint32_t kRgb = 0, kBitFields = 3;
  if (compression != kRgb && !(compression == kBitFields && (bits == 16 || bits == 32))) return false;
  if (offset > size) return false;
  if (!ImageSizeAcceptable(width, height, bits, size - offset)) return false;
  // Rows are padded to 4 bytes: 5 pixels of 24 bits are 120 bits, so (120 + 31) / 32 * 4 = 16
  // bytes.
  const std::size_t stride = ((std::size_t(width) * bits + 31) / 32) * 4;
  // The size check above ignores this padding, so the real extent is tested again; the row loop
  // below relies on it and checks nothing itself.
  if (std::uint64_t(offset) + std::uint64_t(stride) * std::uint64_t(height) > size) return false;

  std::uint32_t masks[4] = {0, 0, 0, 0};
  if (compression == kBitFields) {
    const std::size_t at = 14 + 40;  // after the info header, or its own fields past 40 bytes
    if (at + 12 > size) return false;
    masks[0] = Le32(p + at);
    masks[1] = Le32(p + at + 4);
    masks[2] = Le32(p + at + 8);
    if (headerSize >= 56 && 14 + 56 <= size) masks[3] = Le32(p + 14 + 52);
  } else if (bits == 16) {
    // With no masks in the file, 16 bits mean 5 each for red, green and blue; the zero alpha mask
    // makes the pixels opaque.
    masks[0] = 0x7C00, masks[1] = 0x03E0, masks[2] = 0x001F;
  } else if (bits == 32) {
    masks[0] = 0x00FF0000, masks[1] = 0x0000FF00, masks[2] = 0x000000FF, masks[3] = 0xFF000000;
  }
  const Channel red(masks[0]), green(masks[1]), blue(masks[2]), alpha(masks[3]);

  std::vector<std::uint8_t> palette;
  if (bits <= 8) {
    std::uint32_t colours = coloursUsed != 0 ? coloursUsed : (1u << bits);
    // Limits the count in the file to what an index can reach, which also keeps the writes below
    // inside the palette.
    if (colours > (1u << bits)) colours = 1u << bits;
    const std::size_t at = 14 + headerSize;
    if (at + std::size_t(colours) * paletteEntry > offset) return false;
    // Sized for each index the depth allows, not just for the colours stored, so the lookup needs
    // no bounds check.
    palette.assign(std::size_t(1u << bits) * 4, 0);
    for (std::uint32_t i = 0; i < colours; ++i) {
      const std::uint8_t* e = p + at + i * paletteEntry;
      palette[i * 4] = e[2];
      palette[i * 4 + 1] = e[1];
      palette[i * 4 + 2] = e[0];
      palette[i * 4 + 3] = 255;
    }
  }

  const int w = static_cast<int>(width), h = static_cast<int>(height);
  image->rgba.assign(std::size_t(w) * h * 4, 0);
  for (int y = 0; y < h; ++y) {
    // Picks the source row for output row y: in a bottom-up file of height 4, row 0 is read from
    // stored row 3.
    const std::uint8_t* row = p + offset + std::size_t(topDown ? y : h - 1 - y) * stride;
    std::uint8_t* out = &image->rgba[std::size_t(y) * w * 4];
    for (int x = 0; x < w; ++x, out += 4) {
      if (bits <= 8) {
        const unsigned perByte = 8 / bits;
        // The leftmost pixel is in the highest bits. At 4 bits, x = 0 gives shift 4 and x = 1
        // gives shift 0.
        const unsigned shift = 8 - bits * (x % perByte + 1);
        const unsigned index = (row[x / perByte] >> shift) & ((1u << bits) - 1);
        std::memcpy(out, &palette[index * 4], 4);
        continue;
      }
      if (bits == 24) {
        out[0] = row[x * 3 + 2];
        out[1] = row[x * 3 + 1];
        out[2] = row[x * 3];
        out[3] = 255;
        continue;
      }
      const std::uint32_t v = bits == 16 ? Le16(row + x * 2) : Le32(row + x * 4);
      out[0] = red.From(v);
      out[1] = green.From(v);
      out[2] = blue.From(v);
      out[3] = alpha.width != 0 ? alpha.From(v) : 255;
    }
  }
  // A fourth byte that is zero everywhere was never meant as alpha.
  if (bits == 32 && compression == kRgb) {
    // Looks only until the first nonzero alpha; a single one is enough to keep the channel as it
    // is.
    bool anyAlpha = false;
    for (std::size_t i = 3; i < image->rgba.size() && !anyAlpha; i += 4) anyAlpha = image->rgba[i] != 0;
    if (!anyAlpha) {
      for (std::size_t i = 3; i < image->rgba.size(); i += 4) image->rgba[i] = 255;
    }
  }
  image->width = w;
  image->height = h;
  image->hasAlpha = bits == 32;
  return true;
}

}  // namespace d3d8
