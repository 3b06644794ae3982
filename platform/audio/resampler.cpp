#include "platform/audio/resampler.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>

namespace {

// The filter: taps within kHalfWidth input frames either side (more when
// the rate falls, as the filter widens), the sinc cut at 0.92 of the lower
// half-rate, shaped by a Blackman window, tabulated at kPhases positions
// between two frames.
constexpr int kHalfWidth = 16;
constexpr int kMaxHalfWidth = 256;
constexpr int kPhases = 512;
constexpr int kRows = kPhases + 1;

struct SincFilter {
  double cutoff;
  int half;
  int taps() const { return 2 * half; }
  bool operator==(const SincFilter&) const = default;
};

SincFilter FilterFor(std::uint32_t fromRate, std::uint32_t toRate) {
  const double ratio = std::min(1.0, static_cast<double>(toRate) / fromRate);
  // (at most kMaxHalfWidth: a rate that falls a thousandfold is no sound
  // anyone plays, and needs no filter that wide)
  return {0.92 * ratio, static_cast<int>(std::min<double>(kMaxHalfWidth, std::ceil(kHalfWidth / ratio)))};
}

// row[k]: the weight of input frame (base - half + 1 + k) for an output at
// base + p / kPhases.
void FillRow(const SincFilter& filter, int p, float* row) {
  const int half = filter.half;
  for (int k = 0; k < filter.taps(); ++k) {
    const double d = static_cast<double>(p) / kPhases - (k - half + 1);  // output minus input position
    const double x = filter.cutoff * d;
    const double sinc = x == 0 ? 1.0 : std::sin(M_PI * x) / (M_PI * x);
    const double w = std::abs(d) >= half
                         ? 0.0
                         : 0.42 + 0.5 * std::cos(M_PI * d / half) + 0.08 * std::cos(2 * M_PI * d / half);
    row[k] = static_cast<float>(filter.cutoff * sinc * w);
  }
}

// The rows of one filter, each filled the first time a conversion needs it:
// a short sound, or a ratio whose outputs fall on few phases (22,050 Hz to
// 44,100 Hz uses two), fills only those, where the whole table takes 513 x
// 2 x half sines and cosines to fill.
struct SincTable {
  explicit SincTable(const SincFilter& f)
      : filter(f), weights(static_cast<std::size_t>(kRows) * f.taps()), filled(kRows, false) {}
  const float* Row(int p) {
    float* row = &weights[static_cast<std::size_t>(p) * filter.taps()];
    if (!filled[p]) {
      FillRow(filter, p, row);
      filled[p] = true;
      ++rowsFilled;
    }
    return row;
  }
  bool Whole() const { return rowsFilled == kRows; }

  SincFilter filter;
  std::vector<float> weights;
  std::vector<bool> filled;
  int rowsFilled = 0;
};

// Whole tables are kept for the next sound whose rates give the same
// filter (every rise in rate gives the same one): a few of them, the newest
// last, since one may take a megabyte. Once kept, a table is only read.
constexpr std::size_t kKeptTables = 8;
std::mutex keptTablesMutex;
std::vector<std::shared_ptr<SincTable>> keptTables;

std::shared_ptr<SincTable> KeptTable(const SincFilter& filter) {
  std::lock_guard lock(keptTablesMutex);
  for (const auto& table : keptTables) {
    if (table->filter == filter) return table;
  }
  return nullptr;
}

void KeepTable(std::shared_ptr<SincTable> table) {
  std::lock_guard lock(keptTablesMutex);
  if (keptTables.size() == kKeptTables) keptTables.erase(keptTables.begin());
  keptTables.push_back(std::move(table));
}

}  // namespace

std::vector<float> ResampleWhole(const std::vector<float>& stereo, std::uint32_t fromRate, std::uint32_t toRate) {
  const std::size_t in = stereo.size() / 2;
  if (in == 0 || fromRate == 0 || toRate == 0) return {};
  const std::size_t out = static_cast<std::size_t>(std::llround(static_cast<double>(in) * toRate / fromRate));
  const SincFilter filter = FilterFor(fromRate, toRate);
  // A new table is this conversion's own until it is kept.
  std::shared_ptr<SincTable> table = KeptTable(filter);
  const bool kept = table != nullptr;
  if (!kept) table = std::make_shared<SincTable>(filter);
  const int half = filter.half;
  const int taps = filter.taps();
  std::vector<float> result(out * 2);
  const double step = static_cast<double>(fromRate) / toRate;
  for (std::size_t j = 0; j < out; ++j) {
    const double t = j * step;
    const std::int64_t base = static_cast<std::int64_t>(std::floor(t));
    const double phase = (t - base) * kPhases;
    const int p = static_cast<int>(phase);
    const float f = static_cast<float>(phase - p);
    const float* w0 = table->Row(p);
    const float* w1 = table->Row(p + 1);
    // Taps beyond the sound's ends meet silence: only those inside it count.
    const std::int64_t first = base - half + 1;
    const int kBegin = static_cast<int>(std::max<std::int64_t>(0, -first));
    const int kEnd = static_cast<int>(std::min<std::int64_t>(taps, static_cast<std::int64_t>(in) - first));
    const float* frame = stereo.data() + 2 * (first + kBegin);
    float l = 0, r = 0;
    for (int k = kBegin; k < kEnd; ++k, frame += 2) {
      const float w = w0[k] + (w1[k] - w0[k]) * f;
      l += frame[0] * w;
      r += frame[1] * w;
    }
    result[2 * j] = l;
    result[2 * j + 1] = r;
  }
  if (!kept && table->Whole()) KeepTable(std::move(table));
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
