#include "platform/audio/sources.h"

#include <algorithm>
#include <climits>
#include <cstring>

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

std::unique_ptr<VorbisStreamSource> VorbisStreamSource::Open(const std::uint8_t* data, std::size_t size,
                                                             std::uint32_t deviceRate) {
  if (data == nullptr || size == 0 || size > INT_MAX) return nullptr;
  int error = 0;
  stb_vorbis* vorbis = stb_vorbis_open_memory(data, static_cast<int>(size), &error, nullptr);
  if (vorbis == nullptr) return nullptr;
  const stb_vorbis_info info = stb_vorbis_get_info(vorbis);
  if (info.sample_rate == 0 || info.channels <= 0) {
    stb_vorbis_close(vorbis);
    return nullptr;
  }
  return std::unique_ptr<VorbisStreamSource>(new VorbisStreamSource(
      vorbis, info.sample_rate, static_cast<std::uint32_t>(info.channels), deviceRate));
}

VorbisStreamSource::VorbisStreamSource(stb_vorbis* vorbis, std::uint32_t sourceRate, std::uint32_t channels,
                                       std::uint32_t deviceRate)
    : vorbis_(vorbis), channels_(channels) {
  resampler_.Configure(sourceRate, deviceRate);
}

VorbisStreamSource::~VorbisStreamSource() { stb_vorbis_close(vorbis_); }

void VorbisStreamSource::Rewind() {
  stb_vorbis_seek_start(vorbis_);
  resampler_.Reset();
  pendingPos_ = pendingCount_ = 0;
}

bool VorbisStreamSource::Refill() {
  float* planes[2] = {decoded_[0], decoded_[1]};
  const int got = stb_vorbis_get_samples_float(vorbis_, 2, planes, static_cast<int>(kChunkFrames));
  if (got <= 0) return false;
  // A mono stream plays on both sides; beyond two channels only the first
  // two are heard.
  const float* right = channels_ == 1 ? decoded_[0] : decoded_[1];
  for (int i = 0; i < got; ++i) {
    pending_[i * 2] = decoded_[0][i];
    pending_[i * 2 + 1] = right[i];
  }
  pendingPos_ = 0;
  pendingCount_ = static_cast<std::size_t>(got);
  return true;
}

std::size_t VorbisStreamSource::Read(float* out, std::size_t frames) {
  std::size_t written = 0;
  while (written < frames) {
    if (pendingPos_ == pendingCount_ && !Refill()) break;
    const float* from = pending_ + pendingPos_ * 2;
    const std::size_t available = pendingCount_ - pendingPos_;
    if (!resampler_.Converts()) {
      const std::size_t n = std::min(available, frames - written);
      std::memcpy(out + written * 2, from, n * 2 * sizeof(float));
      pendingPos_ += n;
      written += n;
    } else {
      std::size_t consumed = 0;
      written += resampler_.Process(from, available, &consumed, out + written * 2, frames - written);
      pendingPos_ += consumed;
    }
  }
  return written;
}

std::vector<float> ConvertWav(const WavInfo& wav, std::uint32_t deviceRate) {
  std::vector<float> stereo(wav.frameCount * 2);
  const std::size_t values = wav.frameCount * wav.channels;
  std::vector<float> source(values);
  for (std::size_t i = 0; i < values; ++i) {
    if (wav.bitsPerSample == 8) {
      source[i] = (static_cast<float>(wav.frames[i]) - 128.0f) / 128.0f;
    } else {
      const auto v = static_cast<std::int16_t>(wav.frames[i * 2] | wav.frames[i * 2 + 1] << 8);
      source[i] = static_cast<float>(v) / 32768.0f;
    }
  }
  for (std::size_t f = 0; f < wav.frameCount; ++f) {
    stereo[f * 2] = source[f * wav.channels];
    stereo[f * 2 + 1] = source[f * wav.channels + wav.channels - 1];
  }
  if (wav.sampleRate == deviceRate || wav.frameCount == 0) return stereo;

  LinearResampler resampler;
  resampler.Configure(wav.sampleRate, deviceRate);
  // The last frame is fed twice so that the resampler lets go of it.
  const float lastLeft = stereo[stereo.size() - 2];
  const float lastRight = stereo[stereo.size() - 1];
  stereo.push_back(lastLeft);
  stereo.push_back(lastRight);
  const std::size_t inFrames = wav.frameCount + 1;
  std::vector<float> converted(
      (static_cast<std::uint64_t>(wav.frameCount) * deviceRate / wav.sampleRate + 2) * 2);
  std::size_t consumed = 0;
  const std::size_t written =
      resampler.Process(stereo.data(), inFrames, &consumed, converted.data(), converted.size() / 2);
  converted.resize(written * 2);
  return converted;
}
