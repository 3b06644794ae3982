// The two kinds of sound the audio library plays, both delivered as
// interleaved stereo float frames at the device's rate: an Ogg Vorbis
// stream decoded piece by piece while it plays, and a WAV sample converted
// whole when it is loaded.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio/resampler.h"
#include "platform/audio/wav_reader.h"

class VorbisStreamSource {
 public:
  // The memory is read, never copied: it must outlive the source.
  static std::unique_ptr<VorbisStreamSource> Open(const std::uint8_t* data, std::size_t size, std::uint32_t deviceRate);
  ~VorbisStreamSource();
  VorbisStreamSource(const VorbisStreamSource&) = delete;
  VorbisStreamSource& operator=(const VorbisStreamSource&) = delete;

  // Writes up to frames frames; fewer means the end of the stream was reached.
  std::size_t Read(float* out, std::size_t frames);
  void Rewind();

  // The decoder reads the caller's memory through this.
  struct Memory {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t position;
  };

 private:
  static constexpr int kChunkFrames = 1024;
  VorbisStreamSource(const std::uint8_t* data, std::size_t size, std::uint32_t deviceRate);
  bool Refill();

  Memory memory_;
  std::unique_ptr<struct OggVorbis_File> file_;
  bool opened_ = false;
  int link_ = -1;  // the chained stream being decoded; its rate sets the resampler
  std::uint32_t deviceRate_;
  LinearResampler resampler_;
  float pending_[kChunkFrames * 2];
  std::size_t pendingPos_ = 0;
  std::size_t pendingCount_ = 0;
};

// How many frames a WAV file has at deviceRate, and the most a sample may
// have there (six minutes at 44.1 kHz, 128 MiB): a file of a few bytes at
// a rate of 1 Hz would otherwise ask for gigabytes.
std::uint64_t ConvertedFrames(const WavInfo& wav, std::uint32_t deviceRate);
inline constexpr std::uint64_t kMaxSampleFrames = std::uint64_t{1} << 24;

// The frames of a WAV file as stereo floats in -1 ... 1 at deviceRate.
std::vector<float> ConvertWav(const WavInfo& wav, std::uint32_t deviceRate);
