/*
 * Decodes .bmp and .ico data into top-down pixels of four bytes, and caches the pictures that come
 * from embedded resources. The two readers check their own container and locate the bitmap header
 * and pixel rows; ReadDib then does the shared checks and the copying. Sizes and offsets from the
 * data are compared with the bytes at hand before they are used to read. LoadResourcePicture picks
 * the reader by resource type and owns what it decoded.
 */
#include "platform/window/dib_image.h"

#include <map>
#include <memory>
#include <utility>

#include "platform/resources/resources.h"

namespace {

// Assembled byte by byte, lowest first, so neither alignment nor the host's byte order matters: 28
// 00 00 00 in hex gives 40.
std::uint32_t U32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
std::uint16_t U16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

// Largest accepted width or height; a picture of that size on both sides takes 1 GiB once decoded.
constexpr int kMaxSide = 16384;

// A DIB (header, no colour table, pixels) at `header` with `size` bytes
// after it; `pixels` is where the rows start. `rows` is the image's own
// height (icons store twice it, the mask included).
bool ReadDib(const std::uint8_t* header, std::size_t size, const std::uint8_t* pixels, std::size_t pixelBytes,
             bool iconHeight, bool keepAlpha, BitmapPixels& picture) {
  if (size < 40) return false;
  const std::uint32_t headerSize = U32(header);
  // Longer headers are accepted, but only fields within the first 20 bytes are read.
  if (headerSize < 40 || headerSize > size) return false;
  const std::int32_t width = static_cast<std::int32_t>(U32(header + 4));
  std::int32_t height = static_cast<std::int32_t>(U32(header + 8));
  const std::uint16_t bitCount = U16(header + 14);
  const std::uint32_t compression = U32(header + 16);
  if (compression != 0 || (bitCount != 24 && bitCount != 32)) return false;
  // A 32 x 32 icon stores height 64. Halving comes before the sign and range checks, which then
  // see the image's own height.
  if (iconHeight) height /= 2;
  const bool topDown = height < 0;
  if (topDown) {
    // Its positive counterpart does not fit in 32 bits, so the negation below would overflow.
    if (height == INT32_MIN) return false;
    height = -height;
  }
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return false;
  const std::size_t bytesPerPixel = bitCount / 8;
  // Rows are padded to a multiple of 4 bytes: 5 pixels of 3 bytes are 15, stored as 16.
  const std::size_t stride = (static_cast<std::size_t>(width) * bytesPerPixel + 3) & ~static_cast<std::size_t>(3);
  // Counts the whole rows available, which avoids a product that could overflow. With a stride of
  // 16 and 4 rows, 64 bytes pass and 63 give only 3 rows. The stride is not zero because width was
  // checked above.
  if (pixelBytes / stride < static_cast<std::size_t>(height)) return false;

  // Written only after the last check, so a refused image leaves the caller's picture as it was.
  picture.width = width;
  picture.height = height;
  picture.pixels.assign(static_cast<std::size_t>(width) * height * 4, 0);
  for (int y = 0; y < height; ++y) {
    // A positive height means the bottom row is stored first, so output row 0 of 4 comes from
    // stored row 3.
    const std::uint8_t* row = pixels + stride * static_cast<std::size_t>(topDown ? y : height - 1 - y);
    std::uint8_t* out = picture.pixels.data() + static_cast<std::size_t>(y) * width * 4;
    for (int x = 0; x < width; ++x) {
      const std::uint8_t* in = row + static_cast<std::size_t>(x) * bytesPerPixel;
      out[4 * x + 0] = in[0];
      out[4 * x + 1] = in[1];
      out[4 * x + 2] = in[2];
      out[4 * x + 3] = (keepAlpha && bytesPerPixel == 4) ? in[3] : 255;
    }
  }
  return true;
}

}  // namespace

bool ReadBmpFile(const std::uint8_t* data, std::size_t size, BitmapPixels& picture) {
  if (data == nullptr || size < 14 + 40 || data[0] != 'B' || data[1] != 'M') return false;
  const std::uint32_t pixelOffset = U32(data + 10);
  // The pixels may not start inside the 14-byte file header or the smallest 40-byte bitmap header;
  // a gap after them is allowed.
  if (pixelOffset < 14 + 40 || pixelOffset > size) return false;
  return ReadDib(data + 14, size - 14, data + pixelOffset, size - pixelOffset, false, false, picture);
}

bool ReadIconImage(const std::uint8_t* data, std::size_t size, BitmapPixels& picture) {
  // Header: reserved 0, type 1, image count; then 16 bytes per image.
  if (data == nullptr || size < 6 + 16 || U16(data) != 0 || U16(data + 2) != 1 || U16(data + 4) == 0) return false;
  const std::uint32_t imageSize = U32(data + 6 + 8);
  const std::uint32_t imageOffset = U32(data + 6 + 12);
  // The offset is tested first, so that the subtraction cannot wrap around.
  if (imageOffset > size || imageSize > size - imageOffset) return false;
  const std::uint8_t* image = data + imageOffset;
  // ReadDib tests this too, but the header size is read here before that call.
  if (imageSize < 40) return false;
  const std::uint32_t headerSize = U32(image);
  if (headerSize < 40 || headerSize > imageSize) return false;
  // The colour rows follow the header directly. The mask stored after them is not read;
  // transparency comes from the fourth byte alone.
  return ReadDib(image, imageSize, image + headerSize, imageSize - headerSize, true, true, picture);
}

const BitmapPixels* LoadResourcePicture(UINT resourceType, UINT id) {
  static std::map<std::pair<UINT, UINT>, std::unique_ptr<BitmapPixels>> pictures;
  const auto key = std::make_pair(resourceType, id);
  auto found = pictures.find(key);
  // The map holds pointers to the pictures, so addresses handed out earlier stay valid as it
  // grows.
  if (found != pictures.end()) return found->second.get();
  const ResourceBytes bytes = FindEmbeddedResource(resourceType, id);
  auto picture = std::make_unique<BitmapPixels>();
  const bool read = bytes && (resourceType == 3 ? ReadIconImage(bytes.data, bytes.size, *picture)
                                                : ReadBmpFile(bytes.data, bytes.size, *picture));
  // Failures are not cached: a missing or unreadable resource is looked up again on the next call.
  if (!read) return nullptr;
  return pictures.emplace(key, std::move(picture)).first->second.get();
}
