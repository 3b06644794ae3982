/*
 * Walks the chunks of a RIFF file held in memory and hands back a pointer into it. ReadWav takes
 * the format from a "fmt " chunk, which must come before the data, skips chunks of other kinds and
 * stops at the first "data" chunk. It writes *info only on success.
 */
#include "platform/audio/wav_reader.h"

#include <cstring>

namespace {

std::uint32_t Read32(const std::uint8_t* p) {
  // Widened before the shift: a top byte of 0x80 or more moved up by 24 bits would not fit an int.
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

std::uint16_t Read16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;
constexpr std::size_t kChunkHeader = 8;

}  // namespace

bool ReadWav(const std::uint8_t* data, std::size_t size, WavInfo* info) {
  if (data == nullptr || size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0) {
    return false;
  }
  WavInfo found;
  bool haveFormat = false;
  std::size_t pos = 12;
  // pos never passes size, as each advance is checked against available, so the unsigned
  // difference cannot wrap.
  while (size - pos >= kChunkHeader) {
    const std::uint8_t* chunk = data + pos;
    const std::size_t declared = Read32(chunk + 4);
    const std::size_t available = size - pos - kChunkHeader;
    const std::uint8_t* body = chunk + kChunkHeader;
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      if (declared < 16 || declared > available) return false;
      std::uint16_t format = Read16(body);
      if (format == kFormatExtensible && declared >= 40) {
        // The sub-format GUID starts with the plain format tag.
        format = Read16(body + 24);
      }
      found.channels = Read16(body + 2);
      found.sampleRate = Read32(body + 4);
      found.bitsPerSample = Read16(body + 14);
      const std::uint32_t blockAlign = Read16(body + 12);
      if (format != kFormatPcm || (found.channels != 1 && found.channels != 2) || found.sampleRate == 0 ||
          (found.bitsPerSample != 8 && found.bitsPerSample != 16) ||
          blockAlign != found.channels * found.bitsPerSample / 8) {
        return false;
      }
      haveFormat = true;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      // Without a format the frame size below would be 0, and the division by it undefined.
      if (!haveFormat) return false;
      const std::size_t bytes = declared < available ? declared : available;
      found.frames = body;
      // A partial last frame is dropped: 10 bytes of 16-bit stereo give 2 frames.
      found.frameCount = bytes / (found.channels * found.bitsPerSample / 8);
      *info = found;
      return true;
    }
    // Chunks are padded to an even length.
    const std::size_t advance = declared + (declared & 1);
    if (advance > available) return false;
    pos += kChunkHeader + advance;
  }
  return false;
}
