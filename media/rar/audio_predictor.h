// Adaptive linear prediction of audio blocks. A sample is coded as the
// byte distance S from its prediction; the weights of each channel are
// retuned every 32 samples towards the error sums of eleven candidates.
#pragma once

#include <cstdint>
#include <cstring>

#include "media/rar/rar20_format.h"

namespace rar {

struct AudioChannelState {
  std::int32_t k1 = 0, k2 = 0, k3 = 0, k4 = 0, k5 = 0;  // predictor weights
  std::int32_t d1 = 0, d2 = 0, d3 = 0, d4 = 0;          // recent deltas and their differences
  std::int32_t lastDelta = 0;
  // Error sums of the eleven candidate adjustments; the twelfth slot only
  // pads the array to a whole number of vector lanes.
  std::uint32_t dif[12] = {};
  std::uint32_t byteCount = 0;
  std::int32_t lastValue = 0;  // not reduced to 8 bits
};

// The predictor state of an audio stream: the channels and the delta
// they share.
struct AudioState {
  AudioChannelState channels[kMaxAudioChannels];
  std::int32_t channelDelta = 0;  // last delta of any channel

  // Starts the next sample of `channel` and answers its prediction (0..255).
  std::int32_t BeginSample(std::uint32_t channel) {
    AudioChannelState& v = channels[channel];
    ++v.byteCount;
    v.d4 = v.d3;
    v.d3 = v.d2;
    v.d2 = v.lastDelta - v.d1;
    v.d1 = v.lastDelta;
    // The weights stay within -17..16 and the deltas within a byte, so the
    // sum fits comfortably; unsigned arithmetic keeps it well defined.
    const std::uint32_t p = 8u * static_cast<std::uint32_t>(v.lastValue) + static_cast<std::uint32_t>(v.k1 * v.d1) +
                            static_cast<std::uint32_t>(v.k2 * v.d2) + static_cast<std::uint32_t>(v.k3 * v.d3) +
                            static_cast<std::uint32_t>(v.k4 * v.d4) + static_cast<std::uint32_t>(v.k5 * channelDelta);
    return (static_cast<std::int32_t>(p) >> 3) & 0xFF;
  }

  // Completes the sample begun with prediction p, coded as distance s
  // (0..255). Answers the sample value; its low 8 bits are the byte.
  std::int32_t EndSample(std::uint32_t channel, std::int32_t p, std::uint32_t s);

  // The distance that codes `byte` against prediction p.
  static std::uint32_t DistanceFor(std::int32_t p, std::uint8_t byte) {
    return static_cast<std::uint32_t>(p - byte) & 0xFF;
  }
};

// Inline: the decoder runs it once per audio byte.
__attribute__((always_inline)) inline std::int32_t AudioState::EndSample(std::uint32_t channel, std::int32_t p,
                                                                         std::uint32_t s) {
  AudioChannelState& v = channels[channel];
  const std::int32_t y = p - static_cast<std::int32_t>(s);

  // The error each candidate weight change would have made: the sample's
  // delta against plus and minus each recent delta (and none at all),
  // summed four lanes at a time.
  using Lanes = std::int32_t __attribute__((vector_size(16)));
  const std::int32_t i = static_cast<std::int32_t>(static_cast<std::int8_t>(s)) * 8;
  const Lanes sample = {i, i, i, i};
  auto accumulate = [&](std::uint32_t* sums, Lanes reference) {
    const Lanes e = sample - reference;
    const Lanes sign = e >> 31;
    Lanes total;
    std::memcpy(&total, sums, sizeof total);
    total += (e ^ sign) - sign;
    std::memcpy(sums, &total, sizeof total);
  };
  accumulate(v.dif, Lanes{0, v.d1, -v.d1, v.d2});
  accumulate(v.dif + 4, Lanes{-v.d2, v.d3, -v.d3, v.d4});
  accumulate(v.dif + 8, Lanes{-v.d4, channelDelta, -channelDelta, i});

  v.lastDelta = channelDelta = static_cast<std::int8_t>(y - v.lastValue);
  v.lastValue = y;

  if ((v.byteCount & 0x1F) == 0) {
    std::uint32_t best = 0;
    for (std::uint32_t k = 1; k < 11; ++k) {
      if (v.dif[k] < v.dif[best]) best = k;
    }
    for (std::uint32_t& d : v.dif) d = 0;
    std::int32_t* weights[5] = {&v.k1, &v.k2, &v.k3, &v.k4, &v.k5};
    if (best != 0) {
      std::int32_t& k = *weights[(best - 1) / 2];
      if (best % 2 == 1) {
        if (k >= -16) --k;
      } else {
        if (k < 16) ++k;
      }
    }
  }
  return y;
}

}  // namespace rar
