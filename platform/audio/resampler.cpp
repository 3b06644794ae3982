#include "platform/audio/resampler.h"

#include <cmath>

namespace {

// The filter: taps within kHalfWidth input frames either side (more when
// the rate falls, as the filter widens), the sinc cut at 0.92 of the lower
// half-rate, shaped by a Blackman window, tabulated at kPhases positions
// between two frames.
constexpr int kHalfWidth = 16;
constexpr int kMaxHalfWidth = 256;
constexpr int kPhases = 512;

}  // namespace

std::vector<float> ResampleWhole(const std::vector<float>& stereo, std::uint32_t fromRate, std::uint32_t toRate) {
  const std::size_t in = stereo.size() / 2;
  if (in == 0 || fromRate == 0 || toRate == 0) return {};
  const std::size_t out = static_cast<std::size_t>(std::llround(static_cast<double>(in) * toRate / fromRate));
  const double cutoff = 0.92 * std::min(1.0, static_cast<double>(toRate) / fromRate);
  // (at most kMaxHalfWidth: a rate that falls a thousandfold is no sound
  // anyone plays, and needs no filter that wide)
  const int half = static_cast<int>(
      std::min<double>(kMaxHalfWidth, std::ceil(kHalfWidth / std::min(1.0, static_cast<double>(toRate) / fromRate))));
  const int taps = 2 * half;
  // table[p * taps + k]: the weight of input frame (base - half + 1 + k) for
  // an output at base + p / kPhases.
  std::vector<float> table(static_cast<std::size_t>(kPhases + 1) * taps);
  for (int p = 0; p <= kPhases; ++p) {
    for (int k = 0; k < taps; ++k) {
      const double d = static_cast<double>(p) / kPhases - (k - half + 1);  // output minus input position
      const double x = cutoff * d;
      const double sinc = x == 0 ? 1.0 : std::sin(M_PI * x) / (M_PI * x);
      const double w = std::abs(d) >= half
                           ? 0.0
                           : 0.42 + 0.5 * std::cos(M_PI * d / half) + 0.08 * std::cos(2 * M_PI * d / half);
      table[static_cast<std::size_t>(p) * taps + k] = static_cast<float>(cutoff * sinc * w);
    }
  }
  std::vector<float> result(out * 2);
  const double step = static_cast<double>(fromRate) / toRate;
  for (std::size_t j = 0; j < out; ++j) {
    const double t = j * step;
    const std::int64_t base = static_cast<std::int64_t>(std::floor(t));
    const double phase = (t - base) * kPhases;
    const int p = static_cast<int>(phase);
    const float f = static_cast<float>(phase - p);
    const float* w0 = &table[static_cast<std::size_t>(p) * taps];
    const float* w1 = w0 + taps;
    float l = 0, r = 0;
    for (int k = 0; k < taps; ++k) {
      const std::int64_t i = base - half + 1 + k;
      if (i < 0 || i >= static_cast<std::int64_t>(in)) continue;
      const float w = w0[k] + (w1[k] - w0[k]) * f;
      l += stereo[2 * i] * w;
      r += stereo[2 * i + 1] * w;
    }
    result[2 * j] = l;
    result[2 * j + 1] = r;
  }
  return result;
}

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
