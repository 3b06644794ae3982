// The audio predictor in the form the decode loop runs it, loaded from
// the AudioState it continues and stored back when the loop leaves the
// block. It is a local object, so that the window's byte stores cannot
// alias it, and a channel's recent deltas, weights and error sums sit in
// 16-bit lanes: the deltas stay within -255..255 and the weights within
// -17..16, and an error sum adds up at most 32 errors of at most
// 1024 + 255 before it is cleared, so 16 bits hold them all exactly.
#pragma once

#include <cstdint>
#include <cstring>

#include "media/rar/audio_predictor.h"
#include "media/rar/rar20_format.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace rar {

class AudioLanes {
 public:
  // The channel delta they share is the caller's to keep, in a register.
  explicit AudioLanes(const AudioState& state) {
    for (std::uint32_t c = 0; c < kMaxAudioChannels; ++c) {
      const AudioChannelState& from = state.channels[c];
      Channel& to = channels_[c];
      to.deltas = Lanes{static_cast<std::int16_t>(from.d1), static_cast<std::int16_t>(from.d2),
                        static_cast<std::int16_t>(from.d3), static_cast<std::int16_t>(from.d4)};
      to.weights = Lanes{static_cast<std::int16_t>(from.k1), static_cast<std::int16_t>(from.k2),
                         static_cast<std::int16_t>(from.k3), static_cast<std::int16_t>(from.k4)};
      to.k5 = from.k5;
      to.lastDelta = from.lastDelta;
      to.lastValue = from.lastValue;
      to.byteCount = from.byteCount;
      for (std::uint32_t r = 0; r < kReferences; ++r) {
        to.below[r] = static_cast<std::uint16_t>(from.dif[2 * r + 1]);
        to.above[r] = static_cast<std::uint16_t>(from.dif[2 * r + 2]);
      }
      to.below[kReferences] = static_cast<std::uint16_t>(from.dif[0]);
    }
  }

  void StoreTo(AudioState& state) const {
    for (std::uint32_t c = 0; c < kMaxAudioChannels; ++c) {
      const Channel& from = channels_[c];
      AudioChannelState& to = state.channels[c];
      to.d1 = from.deltas[0];
      to.d2 = from.deltas[1];
      to.d3 = from.deltas[2];
      to.d4 = from.deltas[3];
      to.k1 = from.weights[0];
      to.k2 = from.weights[1];
      to.k3 = from.weights[2];
      to.k4 = from.weights[3];
      to.k5 = from.k5;
      to.lastDelta = from.lastDelta;
      to.lastValue = from.lastValue;
      to.byteCount = from.byteCount;
      Sums(from, to.dif);
      to.dif[11] = 0;
    }
  }

  // The same as BeginSample and EndSample of AudioState together.
  __attribute__((always_inline)) std::int32_t Sample(std::uint32_t channel, std::uint32_t s,
                                                     std::int32_t& channelDelta) {
    Channel& v = channels_[channel];
    ++v.byteCount;
    // d4 = d3, d3 = d2, d2 = the last delta less d1, d1 = the last delta;
    // lanes 4 to 7 stay zero.
    const Lanes old = v.deltas;
    Lanes d = __builtin_shufflevector(old, old, 0, 0, 1, 2, 4, 5, 6, 7);
    d[0] = static_cast<std::int16_t>(v.lastDelta);
    d[1] = static_cast<std::int16_t>(v.lastDelta - old[0]);
    v.deltas = d;
    const std::int32_t p = 8 * v.lastValue + Dot(v.weights, d) + v.k5 * channelDelta;
    const std::int32_t y = ((p >> 3) & 0xFF) - static_cast<std::int32_t>(s);

    // The errors of the sample's delta i against i minus and plus each
    // reference; the lanes past the references (0) give |i|.
    const auto i = static_cast<std::int16_t>(static_cast<std::int8_t>(s) * 8);
    const Lanes sample = {i, i, i, i, i, i, i, i};
    Lanes references = d;
    references[4] = static_cast<std::int16_t>(channelDelta);
    auto magnitude = [](Lanes e) {
      const Lanes negated = -e;
      return reinterpret_cast<SumLanes>(e > negated ? e : negated);
    };
    v.below += magnitude(sample - references);
    v.above += magnitude(sample + references);

    v.lastDelta = channelDelta = static_cast<std::int8_t>(y - v.lastValue);
    v.lastValue = y;
    if ((v.byteCount & 0x1F) == 0) Retune(v);
    return y;
  }

 private:
  using Lanes = std::int16_t __attribute__((vector_size(16)));
  using SumLanes = std::uint16_t __attribute__((vector_size(16)));
  static constexpr std::uint32_t kReferences = 5;  // d1 to d4 and the channel delta

  struct Channel {
    Lanes deltas;   // d1 to d4
    Lanes weights;  // k1 to k4
    // Lane r: the sums against i - reference r and i + reference r;
    // lane kReferences of `below`: against i itself.
    SumLanes below, above;
    std::int32_t k5;
    std::int32_t lastDelta, lastValue;
    std::uint32_t byteCount;
  };

  // k1 d1 + k2 d2 + k3 d3 + k4 d4 (the upper lanes are zero).
  static std::int32_t Dot(Lanes k, Lanes d) {
#ifdef __SSE2__
    const __m128i pairs = _mm_madd_epi16(reinterpret_cast<__m128i>(k), reinterpret_cast<__m128i>(d));
    return _mm_cvtsi128_si32(pairs) + _mm_cvtsi128_si32(_mm_srli_si128(pairs, 4));
#else
    return k[0] * d[0] + k[1] * d[1] + k[2] * d[2] + k[3] * d[3];
#endif
  }

  // The sums in AudioChannelState's order: none, then minus and plus each reference.
  static void Sums(const Channel& v, std::uint32_t* dif) {
    dif[0] = v.below[kReferences];
    for (std::uint32_t r = 0; r < kReferences; ++r) {
      dif[2 * r + 1] = v.below[r];
      dif[2 * r + 2] = v.above[r];
    }
  }

  // The weight changes a retune chooses from, in the sums' order: none,
  // then minus and plus one for k1 to k4 (lanes 0 to 3) and k5 (lane 4).
  static constexpr std::int16_t kChanges[11][8] = {
      {},        {-1},          {1},          {0, -1},          {0, 1},          {0, 0, -1},
      {0, 0, 1}, {0, 0, 0, -1}, {0, 0, 0, 1}, {0, 0, 0, 0, -1}, {0, 0, 0, 0, 1},
  };

  // Without a branch on the sums: which candidate wins follows the sound,
  // so a branch on it would be mispredicted at nearly every retune.
  // The weights stay within -17..16: a weight only falls while it is -16
  // or more and only rises while it is below 16.
  __attribute__((noinline)) static void Retune(Channel& v) {
    std::uint32_t dif[11];
    Sums(v, dif);
    std::uint32_t best = 0;
    std::uint32_t least = dif[0];
    for (std::uint32_t k = 1; k < 11; ++k) {
      const bool less = dif[k] < least;
      best = less ? k : best;
      least = less ? dif[k] : least;
    }
    v.below = SumLanes{};
    v.above = SumLanes{};
    Lanes change;
    std::memcpy(&change, kChanges[best], sizeof change);
    Lanes weights = v.weights;
    weights[4] = static_cast<std::int16_t>(v.k5);
    weights += change;
    const Lanes lowest = {-17, -17, -17, -17, -17, -17, -17, -17};
    const Lanes highest = {16, 16, 16, 16, 16, 16, 16, 16};
    weights = weights < lowest ? lowest : weights;
    weights = weights > highest ? highest : weights;
    v.k5 = weights[4];
    weights[4] = 0;
    v.weights = weights;
  }

  Channel channels_[kMaxAudioChannels];
};

}  // namespace rar
