// Adaptive linear prediction of audio blocks. A sample is coded as the
// byte distance S from its prediction; the weights of each channel are
// retuned every 32 samples towards the error sums of eleven candidates.
#pragma once

#include <cstdint>

#include "media/rar/rar20_format.h"

namespace rar {

struct AudioChannelState {
  std::int32_t k1 = 0, k2 = 0, k3 = 0, k4 = 0, k5 = 0;  // predictor weights
  std::int32_t d1 = 0, d2 = 0, d3 = 0, d4 = 0;          // recent deltas and their differences
  std::int32_t lastDelta = 0;
  std::uint32_t dif[11] = {};  // error sums of the candidate adjustments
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
    const std::uint32_t p = 8u * static_cast<std::uint32_t>(v.lastValue) +
                            static_cast<std::uint32_t>(v.k1 * v.d1) + static_cast<std::uint32_t>(v.k2 * v.d2) +
                            static_cast<std::uint32_t>(v.k3 * v.d3) + static_cast<std::uint32_t>(v.k4 * v.d4) +
                            static_cast<std::uint32_t>(v.k5 * channelDelta);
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

}  // namespace rar
