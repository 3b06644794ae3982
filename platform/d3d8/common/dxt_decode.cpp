#include "platform/d3d8/common/dxt_decode.h"

#include <cstring>

namespace d3d8 {

namespace {

// `a` moved `weight`/256 of the way to `b`, rounded down.
std::uint8_t Mix(unsigned a, unsigned b, unsigned weight) {
  return std::uint8_t((a * (256 - weight) + b * weight) >> 8);
}

// The four colours of a colour block, RGBA. With `allowThreeColour` (DXT1)
// a block whose first end point is not above the second has three colours
// and transparent black.
void ColourPalette(const std::uint8_t* block, bool allowThreeColour, std::uint8_t palette[4][4]) {
  unsigned c0 = unsigned(block[0]) | unsigned(block[1]) << 8;
  unsigned c1 = unsigned(block[2]) | unsigned(block[3]) << 8;
  auto widen = [](unsigned c, std::uint8_t out[4]) {
    unsigned r = c >> 11, g = (c >> 5) & 0x3F, b = c & 0x1F;
    out[0] = std::uint8_t(r << 3 | r >> 2);
    out[1] = std::uint8_t(g << 2 | g >> 4);
    out[2] = std::uint8_t(b << 3 | b >> 2);
    out[3] = 0xFF;
  };
  widen(c0, palette[0]);
  widen(c1, palette[1]);
  if (!allowThreeColour || c0 > c1) {
    for (int i = 0; i < 3; ++i) {
      palette[2][i] = Mix(palette[0][i], palette[1][i], 85);
      palette[3][i] = Mix(palette[0][i], palette[1][i], 170);
    }
    palette[2][3] = palette[3][3] = 0xFF;
  } else {
    for (int i = 0; i < 3; ++i) palette[2][i] = std::uint8_t((palette[0][i] + palette[1][i] + 1) / 2);
    palette[2][3] = 0xFF;
    std::memset(palette[3], 0, 4);
  }
}

// 16 pixels of a colour block, RGBA each.
void DecodeColours(const std::uint8_t* block, bool allowThreeColour, std::uint8_t out[16][4]) {
  std::uint8_t palette[4][4];
  ColourPalette(block, allowThreeColour, palette);
  std::uint32_t codes = std::uint32_t(block[4]) | std::uint32_t(block[5]) << 8 | std::uint32_t(block[6]) << 16 |
                        std::uint32_t(block[7]) << 24;
  for (int i = 0; i < 16; ++i, codes >>= 2) std::memcpy(out[i], palette[codes & 3], 4);
}

// Alphas of a DXT5 block: two end points and sixteen 3-bit codes.
void DecodeInterpolatedAlpha(const std::uint8_t* block, std::uint8_t out[16][4]) {
  unsigned a0 = block[0], a1 = block[1];
  std::uint8_t alphas[8] = {std::uint8_t(a0), std::uint8_t(a1)};
  // Sevenths and fifths of the way from the first end point to the second.
  static const unsigned kSevenths[6] = {36, 72, 109, 145, 182, 218};
  static const unsigned kFifths[4] = {51, 102, 153, 204};
  if (a0 > a1) {
    for (int k = 0; k < 6; ++k) alphas[k + 2] = Mix(a0, a1, kSevenths[k]);
  } else {
    for (int k = 0; k < 4; ++k) alphas[k + 2] = Mix(a0, a1, kFifths[k]);
    alphas[6] = 0;
    alphas[7] = 0xFF;
  }
  std::uint64_t codes = 0;
  for (int i = 0; i < 6; ++i) codes |= std::uint64_t(block[2 + i]) << (8 * i);
  for (int i = 0; i < 16; ++i, codes >>= 3) out[i][3] = alphas[codes & 7];
}

// Alphas of a DXT3 block: 4 bits a pixel, the first pixel in the low nibble.
void DecodeExplicitAlpha(const std::uint8_t* block, std::uint8_t out[16][4]) {
  for (int i = 0; i < 16; ++i) {
    unsigned nibble = (block[i / 2] >> (4 * (i & 1))) & 0xF;
    out[i][3] = std::uint8_t(nibble * 17);
  }
}

}  // namespace

bool DecodeDxtLevel(D3DFORMAT format, const std::uint8_t* blocks, std::size_t pitch, UINT width, UINT height,
                    std::uint8_t* rgba) {
  bool dxt1 = format == D3DFMT_DXT1;
  bool explicitAlpha = format == D3DFMT_DXT2 || format == D3DFMT_DXT3;
  bool interpolatedAlpha = format == D3DFMT_DXT4 || format == D3DFMT_DXT5;
  if (!dxt1 && !explicitAlpha && !interpolatedAlpha) return false;
  std::size_t blockBytes = dxt1 ? 8 : 16;
  std::uint8_t pixels[16][4];
  for (UINT by = 0; by < height; by += 4) {
    const std::uint8_t* row = blocks + std::size_t(by / 4) * pitch;
    UINT rows = height - by < 4 ? height - by : 4;
    for (UINT bx = 0; bx < width; bx += 4) {
      const std::uint8_t* block = row + std::size_t(bx / 4) * blockBytes;
      if (dxt1) {
        DecodeColours(block, true, pixels);
      } else {
        DecodeColours(block + 8, false, pixels);
        explicitAlpha ? DecodeExplicitAlpha(block, pixels) : DecodeInterpolatedAlpha(block, pixels);
      }
      UINT columns = width - bx < 4 ? width - bx : 4;
      for (UINT y = 0; y < rows; ++y)
        std::memcpy(rgba + (std::size_t(by + y) * width + bx) * 4, pixels[y * 4], std::size_t(columns) * 4);
    }
  }
  return true;
}

}  // namespace d3d8
