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

struct stb_vorbis;

class VorbisStreamSource {
 public:
  // The memory is read, never copied: it must outlive the source.
  static std::unique_ptr<VorbisStreamSource> Open(const std::uint8_t* data, std::size_t size,
                                                  std::uint32_t deviceRate);
  ~VorbisStreamSource();
  VorbisStreamSource(const VorbisStreamSource&) = delete;
  VorbisStreamSource& operator=(const VorbisStreamSource&) = delete;

  // Writes up to frames frames; fewer means the end of the stream was reached.
  std::size_t Read(float* out, std::size_t frames);
  void Rewind();

 private:
  static constexpr std::size_t kChunkFrames = 1024;
  VorbisStreamSource(stb_vorbis* vorbis, std::uint32_t sourceRate, std::uint32_t channels, std::uint32_t deviceRate);
  bool Refill();

  stb_vorbis* vorbis_;
  std::uint32_t channels_;
  LinearResampler resampler_;
  float decoded_[2][kChunkFrames];
  float pending_[kChunkFrames * 2];
  std::size_t pendingPos_ = 0;
  std::size_t pendingCount_ = 0;
};

// The frames of a WAV file as stereo floats in -1 ... 1 at deviceRate.
std::vector<float> ConvertWav(const WavInfo& wav, std::uint32_t deviceRate);
