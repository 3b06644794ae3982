/*
 * Checks the built sound files, bitmaps and icon by their decoded samples or raw header bytes.
 * Music goes through the Vorbis decoder and the WAV is read by hand, but both end up in Decoded as
 * interleaved integers centred on zero, so Peak and Steps serve either. A loop is accepted when
 * the jump from its last frame to its first is no larger than the largest jump inside it. Bitmaps
 * and icon are checked by fixed header offsets, without decoding pixels.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "built_media.h"

extern "C" int stb_vorbis_decode_memory(const unsigned char* mem, int len, int* channels, int* sample_rate,
                                        short** output);

namespace {

struct Decoded {
  int channels = 0, rate = 0;
  std::vector<int> samples;  // interleaved
  // Zero before anything is decoded, which also avoids dividing by zero channels.
  std::size_t frames() const { return channels ? samples.size() / channels : 0; }
};

Decoded DecodeOgg(const std::string& file) {
  Decoded d;
  std::string bytes = ReadWholeFile(file);
  short* out = nullptr;
  // The decoder returns frames per channel, negative on failure, and allocates the output with
  // malloc, so it is freed below.
  int frames = stb_vorbis_decode_memory(reinterpret_cast<const unsigned char*>(bytes.data()),
                                        static_cast<int>(bytes.size()), &d.channels, &d.rate, &out);
  // A failed decode leaves samples empty, which the callers notice by the channel or frame count.
  if (frames > 0) d.samples.assign(out, out + static_cast<std::size_t>(frames) * d.channels);
  std::free(out);
  return d;
}

// The largest change from one sample to the next within each channel, and
// the change across the end back to the start.
void Steps(const Decoded& d, int& inside, int& across) {
  inside = across = 0;
  std::size_t n = d.frames();
  for (int c = 0; c < d.channels; ++c) {
    for (std::size_t i = 1; i < n; ++i)
      inside = std::max(inside, std::abs(d.samples[i * d.channels + c] - d.samples[(i - 1) * d.channels + c]));
    // Needs at least one frame. Left is compared with left and right with right, as neighbours in
    // the array belong to different channels.
    across = std::max(across, std::abs(d.samples[c] - d.samples[(n - 1) * d.channels + c]));
  }
}

int Peak(const Decoded& d) {
  int peak = 0;
  // The samples are held as int, so the absolute value of -32768 fits.
  for (int s : d.samples) peak = std::max(peak, std::abs(s));
  return peak;
}

TEST(SoundFiles, MusicTracksLastTwoMinutesAndPeakWhereTheyAreMasteredTo) {
  for (const char* file : {"tree/sound/music_intro.ogg", "tree/sound/music_loop.ogg"}) {
    Decoded d = DecodeOgg(BuiltMedia(file));
    ASSERT_EQ(d.channels, 2) << file;
    EXPECT_EQ(d.rate, 44100) << file;
    EXPECT_GE(static_cast<double>(d.frames()) / 44100, 120) << file;
    EXPECT_LT(static_cast<double>(d.frames()) / 44100, 140) << file;
    // Mastered to peak at 0.78 (with the encoder's ripple): the saver's
    // output stage brings that to about -2.6 dBFS.
    int peak = Peak(d);
    // In sample units the peak must lie between 24247 and 26868, around 0.78 * 32767, or about
    // 25558.
    EXPECT_LT(peak, 32767 * 82 / 100) << file << " is louder than it is mastered to";
    EXPECT_GT(peak, 32767 * 74 / 100) << file << " is quieter than it is mastered to";
  }
}

TEST(SoundFiles, TheLoopingTrackJoinsWithoutAClick) {
  Decoded d = DecodeOgg(BuiltMedia("tree/sound/music_loop.ogg"));
  ASSERT_GT(d.frames(), 1000u);
  int inside, across;
  Steps(d, inside, across);
  EXPECT_LE(across, inside);
}

TEST(SoundFiles, TheBubblingIsEightBitStereoAtEightThousandHertzAndLoops) {
  std::string wav = ReadWholeFile(BuiltMedia("tree/sound/bubbling.wav"));
  ASSERT_GE(wav.size(), 44u);
  auto u16 = [&](std::size_t at) {
    return static_cast<unsigned>(std::uint8_t(wav[at]) | std::uint8_t(wav[at + 1]) << 8);
  };
  auto u32 = [&](std::size_t at) { return u16(at) | u16(at + 2) << 16; };
  EXPECT_EQ(wav.substr(0, 4), "RIFF");
  // The RIFF size leaves out the 8 bytes of tag and size before it.
  EXPECT_EQ(u32(4), wav.size() - 8);
  EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ");
  EXPECT_EQ(u16(20), 1u);  // PCM
  EXPECT_EQ(u16(22), 2u);
  EXPECT_EQ(u32(24), 8100u);
  EXPECT_EQ(u16(34), 8u);
  // Data at 36 means a 16-byte format chunk with nothing between, so the samples begin at 44.
  ASSERT_EQ(wav.substr(36, 4), "data");
  ASSERT_EQ(u32(40), wav.size() - 44);
  Decoded d;
  d.channels = 2;
  d.rate = 8100;
  // 8-bit WAV samples are unsigned with silence at 128; the shift maps 0 to 255 onto -128 to 127.
  for (std::size_t i = 44; i < wav.size(); ++i) d.samples.push_back(std::uint8_t(wav[i]) - 128);
  EXPECT_NEAR(static_cast<double>(d.frames()) / 8100, 4.9, 0.05);
  // Bytes from 2 to 254 pass; 0, 1 and 255 count as clipped.
  EXPECT_LT(Peak(d), 127) << "clipped";
  int inside, across;
  Steps(d, inside, across);
  EXPECT_LE(across, inside);
}

TEST(PictureFiles, BitmapsHaveTheSizesTheDialogsDrawThemAt) {
  struct Bitmap {
    const char* file;
    unsigned width, height;
  };
  for (const Bitmap& b :
       {Bitmap{"preview.bmp", 150, 115}, Bitmap{"dialog.bmp", 190, 144}, Bitmap{"about.bmp", 70, 70}}) {
    std::string bmp = ReadWholeFile(BuiltMedia(std::string("tree/bitmaps/") + b.file));
    // The file header takes 14 bytes and the picture header 40.
    ASSERT_GE(bmp.size(), 54u) << b.file;
    auto u32 = [&](std::size_t at) {
      return static_cast<unsigned>(std::uint8_t(bmp[at]) | std::uint8_t(bmp[at + 1]) << 8 |
                                   std::uint8_t(bmp[at + 2]) << 16 | std::uint8_t(bmp[at + 3]) << 24);
    };
    EXPECT_EQ(bmp.substr(0, 2), "BM") << b.file;
    EXPECT_EQ(u32(18), b.width) << b.file;
    // A positive height also means that the rows are stored from the bottom up.
    EXPECT_EQ(u32(22), b.height) << b.file;
    EXPECT_EQ(std::uint8_t(bmp[28]), 24) << b.file;
  }
  // The icon: several square sizes, each a 32-bit picture.
  std::string ico = ReadWholeFile(BuiltMedia("tree/icon/oceloft.ico"));
  // The 6-byte header and one 16-byte directory entry.
  ASSERT_GE(ico.size(), 22u);
  EXPECT_EQ(ico[2], 1);
  int count = std::uint8_t(ico[4]);
  EXPECT_GE(count, 2);
  for (int i = 0; i < count; ++i) {
    const std::size_t entry = 6 + 16 * i;
    // A stored 0 stands for 256 pixels, and the comparison holds for that too.
    EXPECT_EQ(ico[entry], ico[entry + 1]) << "square";
    EXPECT_EQ(std::uint8_t(ico[entry + 6]), 32);
  }
}

}  // namespace
