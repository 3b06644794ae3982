/*
 * Checks ReadWav on WAV files built in memory, mostly variations of one 60-byte file from Base: a
 * 44-byte header and 16 sample bytes. Set16 and Set32 overwrite little-endian header fields in
 * place, so a test can spoil one property and leave the others valid.
 */
#include "platform/audio/wav_reader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "audio/sound_fixtures.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

void Set32(Bytes& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}
void Set16(Bytes& b, std::size_t at, std::uint16_t v) {
  b[at] = static_cast<std::uint8_t>(v);
  b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

// Four stereo 16-bit frames.
Bytes Base() { return fixtures::Wav(22050, 2, 16, Bytes(16, 0x11)); }

TEST(WavReader, ReadsPcmFormatsAndSkipsOtherChunks) {
  WavInfo info;
  Bytes mono8 = fixtures::Wav(8100, 1, 8, {1, 2, 3});
  ASSERT_TRUE(ReadWav(mono8.data(), mono8.size(), &info));
  EXPECT_EQ(info.channels, 1u);
  EXPECT_EQ(info.sampleRate, 8100u);
  EXPECT_EQ(info.bitsPerSample, 8u);
  EXPECT_EQ(info.frameCount, 3u);
  // The reader points into the caller's buffer instead of copying, so the buffer has to outlive
  // info.
  EXPECT_EQ(info.frames, mono8.data() + 44);

  // An odd-sized "LIST" chunk (padded to even) between "fmt " and "data".
  Bytes withList = Base();
  // The size field says 3 although four bytes follow, because RIFF does not count the padding
  // byte.
  const Bytes list = {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0};
  withList.insert(withList.begin() + 36, list.begin(), list.end());
  ASSERT_TRUE(ReadWav(withList.data(), withList.size(), &info));
  EXPECT_EQ(info.frameCount, 4u);
  EXPECT_EQ(info.channels, 2u);
  EXPECT_EQ(info.frames, withList.data() + 44 + list.size());
}

TEST(WavReader, CutsADataChunkLongerThanTheFile) {
  Bytes wav = Base();
  Set32(wav, 40, 0xFFFFFFFF);
  // Of the 16 sample bytes 15 remain, which hold three whole 4-byte frames.
  wav.pop_back();  // and half a frame is missing at the end
  WavInfo info;
  ASSERT_TRUE(ReadWav(wav.data(), wav.size(), &info));
  EXPECT_EQ(info.frameCount, 3u);
}

TEST(WavReader, RefusesWhatIsNotPlainPcm) {
  const std::vector<std::pair<const char*, std::function<void(Bytes&)>>> damage = {
      {"not RIFF", [](Bytes& b) { b[0] = 'X'; }},
      {"not WAVE", [](Bytes& b) { b[8] = 'X'; }},
      {"compressed format", [](Bytes& b) { Set16(b, 20, 2); }},
      {"no channels", [](Bytes& b) { Set16(b, 22, 0); }},
      {"three channels",
       [](Bytes& b) {
         // The block size is changed to match, 3 channels of 2 bytes, so that the channel count is
         // the only reason to refuse the file.
         Set16(b, 22, 3);
         Set16(b, 32, 6);
       }},
      {"rate 0", [](Bytes& b) { Set32(b, 24, 0); }},
      {"24 bits",
       [](Bytes& b) {
         Set16(b, 34, 24);
         Set16(b, 32, 6);
       }},
      {"block size disagrees", [](Bytes& b) { Set16(b, 32, 3); }},
      {"format chunk too short", [](Bytes& b) { Set32(b, 16, 14); }},
      {"format chunk beyond the end", [](Bytes& b) { Set32(b, 16, 0x7FFFFFF0); }},
      {"data before format", [](Bytes& b) { std::memcpy(&b[12], "junk", 4); }},
      {"skipped chunk beyond the end",
       [](Bytes& b) {
         // Renaming the data chunk makes it one to skip, with a size that would wrap a 32-bit
         // offset.
         std::memcpy(&b[36], "junk", 4);
         Set32(b, 40, 0xFFFFFFFF);
       }},
      {"no data chunk", [](Bytes& b) { b.resize(36); }},
      {"cut in the header", [](Bytes& b) { b.resize(10); }},
  };
  for (const auto& [what, change] : damage) {
    Bytes wav = Base();
    change(wav);
    WavInfo info;
    EXPECT_FALSE(ReadWav(wav.data(), wav.size(), &info)) << what;
  }
  WavInfo info;
  EXPECT_FALSE(ReadWav(nullptr, 0, &info));
}

}  // namespace
