#include "media/desktop_dib.h"

#include <gtest/gtest.h>

namespace {

DesktopBitmap Solid(int width, int height) {
  DesktopBitmap b;
  b.width = width;
  b.height = height;
  b.pixels.assign(static_cast<std::size_t>(width) * height * 4, 0);
  return b;
}

std::uint32_t Le32(const std::vector<std::uint8_t>& v, std::size_t at) {
  return v[at] | (v[at + 1] << 8) | (v[at + 2] << 16) | (static_cast<std::uint32_t>(v[at + 3]) << 24);
}

TEST(DesktopDib, FullScreenSizesMatchTheBmpLayout) {
  DesktopBitmap screen = Solid(1024, 768);
  std::vector<std::uint8_t> dib = BitmapToDib(&screen);
  ASSERT_EQ(dib.size(), 40u + 2359296u);
  EXPECT_EQ(Le32(dib, 20), 2359296u);  // image size
  EXPECT_EQ(dib[14], 24);              // bits a pixel, no colour table

  std::vector<std::uint8_t> bmp = DibToBmpFile(dib);
  ASSERT_EQ(bmp.size(), 2359350u);
  EXPECT_EQ(bmp[0], 'B');
  EXPECT_EQ(bmp[1], 'M');
  EXPECT_EQ(Le32(bmp, 2), 2359350u);
  EXPECT_EQ(Le32(bmp, 10), 54u);
}

TEST(DesktopDib, RowsRunBottomUpAndArePaddedToFourBytes) {
  // 3 pixels a row: 9 bytes of colour padded to 12.
  DesktopBitmap b = Solid(3, 2);
  for (int x = 0; x < 3; ++x) {
    std::uint8_t* top = &b.pixels[x * 4];
    top[0] = 10, top[1] = 20, top[2] = 30;
    std::uint8_t* bottom = &b.pixels[(3 + x) * 4];
    bottom[0] = 1, bottom[1] = 2, bottom[2] = 3;
  }
  std::vector<std::uint8_t> dib = BitmapToDib(&b);
  ASSERT_EQ(dib.size(), 40u + 24u);
  const std::uint8_t* first = dib.data() + 40;  // the bottom row comes first
  EXPECT_EQ(first[0], 1);
  EXPECT_EQ(first[2], 3);
  EXPECT_EQ(first[9], 0);  // padding
  const std::uint8_t* second = dib.data() + 40 + 12;
  EXPECT_EQ(second[6], 10);
  EXPECT_EQ(second[8], 30);
}

// A 256-colour screen: 8 bits a pixel after a 256-entry colour table
// (1024 bytes) holding its colour map, indices kept as they are.
TEST(DesktopDib, ColourMappedScreenKeepsItsIndicesAndColourMap) {
  DesktopBitmap b;
  b.width = 3;
  b.height = 2;
  b.bitsPerPixel = 8;
  b.pixels = {1, 2, 3, 7, 8, 9};    // top row, bottom row
  b.colourTable.assign(16 * 4, 0);  // a colour map of 16 entries
  b.colourTable[7 * 4 + 2] = 255;   // entry 7 is red
  std::vector<std::uint8_t> dib = BitmapToDib(&b);
  ASSERT_EQ(dib.size(), 40u + 1024u + 8u);  // rows of 3 bytes padded to 4
  EXPECT_EQ(dib[14], 8);
  EXPECT_EQ(Le32(dib, 20), 8u);
  EXPECT_EQ(dib[40 + 7 * 4 + 2], 255);
  EXPECT_EQ(dib[40 + 16 * 4 + 2], 0);  // past the map: black
  const std::uint8_t* bottom = dib.data() + 40 + 1024;
  EXPECT_EQ(std::vector<std::uint8_t>(bottom, bottom + 8), (std::vector<std::uint8_t>{7, 8, 9, 0, 1, 2, 3, 0}));

  std::vector<std::uint8_t> bmp = DibToBmpFile(dib);
  ASSERT_EQ(bmp.size(), 14u + 40u + 1024u + 8u);
  EXPECT_EQ(Le32(bmp, 10), 14u + 40u + 1024u);  // the pixels follow the colour table

  b.colourTable.clear();  // indices without colours mean nothing
  EXPECT_TRUE(BitmapToDib(&b).empty());
}

TEST(DesktopDib, MissingOrDamagedInputGivesNothing) {
  EXPECT_TRUE(BitmapToDib(nullptr).empty());
  DesktopBitmap shortPixels = Solid(4, 4);
  shortPixels.pixels.resize(10);
  EXPECT_TRUE(BitmapToDib(&shortPixels).empty());
  EXPECT_TRUE(DibToBmpFile({1, 2, 3}).empty());
}

TEST(DesktopDib, ColourTableSizes) {
  struct Case {
    std::uint32_t size;
    std::uint16_t bits;
    std::uint32_t used;
    std::uint32_t colours;
    std::uint32_t bytes;
  };
  const Case cases[] = {
      {40, 1, 0, 2, 8},  {40, 4, 0, 16, 64},  {40, 8, 0, 256, 1024},
      {40, 24, 0, 0, 0}, {40, 8, 17, 17, 68}, {12, 8, 0, 256, 768},
  };
  for (const Case& c : cases) {
    DibHeader h;
    h.size = c.size;
    h.bitCount = c.bits;
    h.coloursUsed = c.used;
    EXPECT_EQ(DibColorCount(h), c.colours) << c.bits;
    EXPECT_EQ(DibPaletteSize(h), c.bytes) << c.bits;
  }
}

}  // namespace
