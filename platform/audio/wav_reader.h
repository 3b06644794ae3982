// Reads the RIFF WAV files the audio library plays as samples: PCM, 8 or
// 16 bits, one or two channels, any rate. The reader only locates and
// checks; the sample bytes stay where they are.
#pragma once

#include <cstddef>
#include <cstdint>

struct WavInfo {
  std::uint32_t channels = 0;            // 1 or 2
  std::uint32_t sampleRate = 0;          // frames per second, > 0
  std::uint32_t bitsPerSample = 0;       // 8 (unsigned) or 16 (signed, little-endian)
  const std::uint8_t* frames = nullptr;  // the first frame of the "data" chunk
  std::size_t frameCount = 0;            // whole frames present in the file
};

// Fills info and returns true when data holds a WAV file of that kind. A
// "data" chunk that claims more bytes than the file holds is cut to what is
// there (writers that never patch the size leave such files); anything else
// outside the format is refused.
bool ReadWav(const std::uint8_t* data, std::size_t size, WavInfo* info);
