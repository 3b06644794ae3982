#include "platform/audio/resampler.h"

void LinearResampler::Configure(std::uint32_t fromRate, std::uint32_t toRate) {
  step_ = (static_cast<std::uint64_t>(fromRate) << 32) / (toRate == 0 ? 1 : toRate);
  if (step_ == 0) step_ = 1;
  Reset();
}

void LinearResampler::Reset() {
  phase_ = 0;
  primed_ = false;
}

std::size_t LinearResampler::Process(const float* in, std::size_t inFrames, std::size_t* consumed, float* out,
                                     std::size_t outCapacity) {
  std::size_t used = 0;
  std::size_t written = 0;
  if (!primed_) {
    if (inFrames == 0) {
      *consumed = 0;
      return 0;
    }
    previous_[0] = in[0];
    previous_[1] = in[1];
    used = 1;
    phase_ = 0;
    primed_ = true;
  }
  while (written < outCapacity) {
    while (phase_ >= kOne && used < inFrames) {
      previous_[0] = in[used * 2];
      previous_[1] = in[used * 2 + 1];
      ++used;
      phase_ -= kOne;
    }
    if (phase_ >= kOne || used == inFrames) break;  // the right end is not here yet
    const float t = static_cast<float>(phase_) / static_cast<float>(kOne);
    const float* next = in + used * 2;
    out[written * 2] = previous_[0] + (next[0] - previous_[0]) * t;
    out[written * 2 + 1] = previous_[1] + (next[1] - previous_[1]) * t;
    ++written;
    phase_ += step_;
  }
  *consumed = used;
  return written;
}
