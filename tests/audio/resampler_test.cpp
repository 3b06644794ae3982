#include "platform/audio/resampler.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

std::vector<float> Noise(std::size_t frames) {
  std::vector<float> stereo(frames * 2);
  std::uint32_t state = 12345;
  for (float& v : stereo) {
    state = state * 1664525 + 1013904223;
    v = static_cast<float>(state >> 8) / (1 << 24) * 2 - 1;
  }
  return stereo;
}

// The filter's table is filled row by row as a conversion needs it and
// kept once whole: a sound converted from a kept table must come out as it
// did from rows filled for it alone. Each pair of rates is used nowhere
// else, so the first conversions below fill their own table.
TEST(ResampleWhole, KeptTablesGiveTheSameSamplesAsFreshOnes) {
  struct Rates {
    std::uint32_t from, to;
  };
  for (const Rates rates : {Rates{96001, 44100}, Rates{44101, 8101}, Rates{300007, 44100}}) {
    SCOPED_TRACE(rates.from);
    const std::vector<float> brief = Noise(5);      // an output or two: a few rows
    const std::vector<float> long_ = Noise(40000);  // every phase: the whole table
    const std::vector<float> briefFresh = ResampleWhole(brief, rates.from, rates.to);
    const std::vector<float> longFresh = ResampleWhole(long_, rates.from, rates.to);
    EXPECT_EQ(ResampleWhole(brief, rates.from, rates.to), briefFresh);
    EXPECT_EQ(ResampleWhole(long_, rates.from, rates.to), longFresh);
    ASSERT_EQ(longFresh.size(), 2 * std::llround(40000.0 * rates.to / rates.from));
  }
}

}  // namespace
