/*
 * Finishes one decoded audio sample and tunes its channel's weights. Each call adds up how large
 * the error would be under eleven alternatives, and periodically the cheapest one moves a single
 * weight by one step.
 */
#include "media/rar/audio_predictor.h"

#include <cstdlib>

namespace rar {

std::int32_t AudioState::EndSample(std::uint32_t channel, std::int32_t p, std::uint32_t s) {
  AudioChannelState& v = channels[channel];
  const std::int32_t y = p - static_cast<std::int32_t>(s);

  const std::int32_t i = static_cast<std::int32_t>(static_cast<std::int8_t>(s)) * 8;
  v.dif[0] += std::abs(i);
  v.dif[1] += std::abs(i - v.d1);
  v.dif[2] += std::abs(i + v.d1);
  v.dif[3] += std::abs(i - v.d2);
  v.dif[4] += std::abs(i + v.d2);
  v.dif[5] += std::abs(i - v.d3);
  v.dif[6] += std::abs(i + v.d3);
  v.dif[7] += std::abs(i - v.d4);
  v.dif[8] += std::abs(i + v.d4);
  // Uses the delta left by the previous call, whichever channel that was, so it must precede the
  // update below.
  v.dif[9] += std::abs(i - channelDelta);
  v.dif[10] += std::abs(i + channelDelta);

  v.lastDelta = channelDelta = static_cast<std::int8_t>(y - v.lastValue);
  v.lastValue = y;

  if ((v.byteCount & 0x1F) == 0) {
    std::uint32_t best = 0;
    for (std::uint32_t k = 1; k < 11; ++k) {
      // Ties keep the lower index, so 0, no change, wins when nothing beats it.
      if (v.dif[k] < v.dif[best]) best = k;
    }
    for (std::uint32_t& d : v.dif) d = 0;
    std::int32_t* weights[5] = {&v.k1, &v.k2, &v.k3, &v.k4, &v.k5};
    if (best != 0) {
      // Indices pair up per weight: best = 4 picks k2 and, being even, raises it.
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
