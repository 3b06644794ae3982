/*
 * Tests the image readers and the message queue without opening a window. The helpers build small
 * BMP and icon files in memory from one known picture, and ExpectPicture compares the decoded
 * pixels with it. The refusal test damages one field at a time in an otherwise good file. The
 * queue test posts messages and a quit, then checks the order in which they come out.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/system/multimedia_clock.h"
#include "platform/window/dib_image.h"
#include "platform/window/window_messages.h"

namespace {

// Writes the low byte first, as BMP and icon files store their numbers.
void Put16(std::vector<std::uint8_t>& out, std::size_t at, std::uint16_t v) {
  out[at] = v & 0xFF;
  out[at + 1] = v >> 8;
}
void Put32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + i] = (v >> (8 * i)) & 0xFF;
}

// A 40-byte DIB header and rows for a 3 x 2 picture whose pixel (x, y),
// counted from the top, has blue x, green y and red 200.
std::vector<std::uint8_t> Dib(int bitCount, bool topDown, int storedHeight) {
  // Rows are padded to a multiple of four bytes: at 24 bits 9 bytes become 12, and at 32 bits the
  // 12 stay 12.
  const int stride = (3 * bitCount / 8 + 3) & ~3;
  std::vector<std::uint8_t> dib(40 + stride * 2, 0);
  Put32(dib, 0, 40);
  Put32(dib, 4, 3);
  // A negative height marks rows stored from the top down.
  Put32(dib, 8, static_cast<std::uint32_t>(topDown ? -storedHeight : storedHeight));
  Put16(dib, 12, 1);
  Put16(dib, 14, static_cast<std::uint16_t>(bitCount));
  for (int row = 0; row < 2; ++row) {
    // Bottom-up files begin with the lowest row, so stored row 0 holds y = 1.
    const int y = topDown ? row : 1 - row;
    for (int x = 0; x < 3; ++x) {
      std::uint8_t* p = &dib[40 + row * stride + x * bitCount / 8];
      p[0] = static_cast<std::uint8_t>(x);
      p[1] = static_cast<std::uint8_t>(y);
      p[2] = 200;
      // A recognisable alpha: icons must keep the 77, while bitmaps must come out as 255.
      if (bitCount == 32) p[3] = 77;
    }
  }
  return dib;
}

std::vector<std::uint8_t> Bmp(int bitCount, bool topDown) {
  std::vector<std::uint8_t> dib = Dib(bitCount, topDown, 2);
  std::vector<std::uint8_t> file(14, 0);
  file[0] = 'B';
  file[1] = 'M';
  Put32(file, 2, static_cast<std::uint32_t>(14 + dib.size()));
  // The pixels start after the 14-byte file header and the 40-byte DIB header.
  Put32(file, 10, 54);
  file.insert(file.end(), dib.begin(), dib.end());
  return file;
}

std::vector<std::uint8_t> Icon() {
  std::vector<std::uint8_t> dib = Dib(32, false, 4);  // icons store twice the height
  std::vector<std::uint8_t> file(22, 0);
  Put16(file, 2, 1);
  Put16(file, 4, 1);
  Put32(file, 6 + 8, static_cast<std::uint32_t>(dib.size()));
  // The image follows a 6-byte directory header and one 16-byte entry, 22 bytes in all. The entry
  // holds the size at its byte 8 and the offset at 12.
  Put32(file, 6 + 12, 22);
  file.insert(file.end(), dib.begin(), dib.end());
  return file;
}

void ExpectPicture(const BitmapPixels& picture, std::uint8_t alpha) {
  ASSERT_EQ(picture.width, 3);
  ASSERT_EQ(picture.height, 2);
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x) {
      // Decoded pixels are four bytes each, top row first and without padding, whatever the file's
      // depth and direction.
      const std::uint8_t* p = &picture.pixels[(y * 3 + x) * 4];
      EXPECT_EQ(p[0], x);
      EXPECT_EQ(p[1], y);
      EXPECT_EQ(p[2], 200);
      EXPECT_EQ(p[3], alpha);
    }
  }
}

TEST(DibImage, ReadsBitmapsBothWaysUpAndIcons) {
  for (int bits : {24, 32}) {
    for (bool topDown : {false, true}) {
      const std::vector<std::uint8_t> file = Bmp(bits, topDown);
      BitmapPixels picture;
      ASSERT_TRUE(ReadBmpFile(file.data(), file.size(), picture)) << bits << topDown;
      ExpectPicture(picture, 255);
    }
  }
  const std::vector<std::uint8_t> icon = Icon();
  BitmapPixels picture;
  ASSERT_TRUE(ReadIconImage(icon.data(), icon.size(), picture));
  ExpectPicture(picture, 77);
}

TEST(DibImage, RefusesWhatDoesNotFit) {
  BitmapPixels picture;
  std::vector<std::uint8_t> file = Bmp(24, false);
  // An empty file, one that ends inside the headers, and one that lacks just the last byte of its
  // rows.
  for (std::size_t cut : {std::size_t{0}, std::size_t{20}, file.size() - 1}) {
    EXPECT_FALSE(ReadBmpFile(file.data(), cut, picture)) << cut;
  }
  std::vector<std::uint8_t> paletted = file;
  // Offsets are the 14-byte file header plus the place in the DIB header: bit count at 14,
  // compression at 16, width at 4.
  Put16(paletted, 14 + 14, 8);
  EXPECT_FALSE(ReadBmpFile(paletted.data(), paletted.size(), picture));
  std::vector<std::uint8_t> compressed = file;
  Put32(compressed, 14 + 16, 1);
  EXPECT_FALSE(ReadBmpFile(compressed.data(), compressed.size(), picture));
  std::vector<std::uint8_t> huge = file;
  // The row size for this width exceeds 32 bits, so a size check in 32-bit arithmetic could wrap
  // round and pass.
  Put32(huge, 14 + 4, 0x7FFFFFFF);
  EXPECT_FALSE(ReadBmpFile(huge.data(), huge.size(), picture));
  std::vector<std::uint8_t> farOffset = file;
  // Adding the picture's size to this offset would also wrap in 32 bits.
  Put32(farOffset, 10, 0xFFFFFFF0u);
  EXPECT_FALSE(ReadBmpFile(farOffset.data(), farOffset.size(), picture));

  std::vector<std::uint8_t> icon = Icon();
  Put32(icon, 6 + 12, 0xFFFFFFF0u);
  EXPECT_FALSE(ReadIconImage(icon.data(), icon.size(), picture));
  icon = Icon();
  Put32(icon, 6 + 8, 0xFFFFFFF0u);
  EXPECT_FALSE(ReadIconImage(icon.data(), icon.size(), picture));
}

// The clock source is a plain function that cannot capture anything, so its time lives in a
// global. It stays at 0 here.
DWORD g_now = 0;
DWORD FakeClock() { return g_now; }

// Without windows the queue still orders what is posted, the quit and
// the timers; messages for windows that do not exist are refused.
TEST(MessageQueue, PostedThenQuitAndTimersForUnknownWindowsRefused) {
  // The queue outlives a test, so anything left in it would upset the order expected below.
  ResetMessageQueueForTesting();
  SetClockSourceForTesting(FakeClock);
  MSG message = {};
  EXPECT_FALSE(PeekMessageA(&message, 0, 0, 0, PM_REMOVE));
  EXPECT_TRUE(PostMessageA(0, WM_USER, 5, 6));
  EXPECT_FALSE(PostMessageA(12345, WM_USER, 0, 0));
  EXPECT_EQ(SetTimer(12345, 7, 1000, nullptr), 0u);
  PostQuitMessage(3);
  // PM_NOREMOVE leaves the message in place, so the next call sees the same one.
  ASSERT_TRUE(PeekMessageA(&message, 0, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(message.message, WM_USER);
  ASSERT_TRUE(PeekMessageA(&message, 0, 0, 0, PM_REMOVE));
  EXPECT_EQ(message.wParam, 5u);
  // GetMessageA returns FALSE for WM_QUIT, whose wParam carries the exit code given to
  // PostQuitMessage.
  EXPECT_EQ(GetMessageA(&message, 0, 0, 0), FALSE);
  EXPECT_EQ(message.message, WM_QUIT);
  EXPECT_EQ(message.wParam, 3u);
  // The quit is reported once; after that the queue is empty again.
  EXPECT_FALSE(PeekMessageA(&message, 0, 0, 0, PM_REMOVE));
  // Waiting on a window that does not exist returns at once.
  EXPECT_EQ(GetMessageA(&message, 12345, 0, 0), -1);
  SetClockSourceForTesting(nullptr);
}

}  // namespace
