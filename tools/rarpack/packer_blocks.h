// What the packer's stages hand each other: block kinds, histograms laid
// out like table sets, the decoder state the coding depends on, segments
// and runs of segments.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "media/rar/audio_predictor.h"
#include "media/rar/rar20_format.h"
#include "tools/rarpack/huffman_code.h"
#include "tools/rarpack/lz_symbols.h"
#include "tools/rarpack/table_set_writer.h"

namespace rarpack {

using rar::kAudioSymbols;
using rar::kDistanceSymbols;
using rar::kLiteralLengthSymbols;
using rar::kLzTableSetSize;
using rar::kMaxCodeLength;
using rar::kMaxTableSetSize;
using rar::kRepeatLengthSymbols;

// Offsets of the alphabets inside a table set (and a histogram laid out
// the same way).
constexpr std::uint32_t kDistanceAt = kLiteralLengthSymbols;
constexpr std::uint32_t kRepeatAt = kLiteralLengthSymbols + kDistanceSymbols;

using Lengths = std::array<std::uint8_t, kMaxTableSetSize>;
using Histogram = std::array<std::uint32_t, kMaxTableSetSize>;

struct BlockKind {
  bool audio = false;
  std::uint32_t channels = 1;
  bool operator==(const BlockKind&) const = default;
  std::uint32_t TableSetSize() const { return audio ? kAudioSymbols * channels : kLzTableSetSize; }
};

// The alphabets of a table set of this kind: (offset, symbol count).
template <typename Visit>
void ForEachAlphabet(const BlockKind& kind, Visit&& visit) {
  if (kind.audio) {
    for (std::uint32_t c = 0; c < kind.channels; ++c) visit(c * kAudioSymbols, kAudioSymbols);
  } else {
    visit(0u, kLiteralLengthSymbols);
    visit(kDistanceAt, kDistanceSymbols);
    visit(kRepeatAt, kRepeatLengthSymbols);
  }
}

inline Lengths LengthsFor(const BlockKind& kind, const Histogram& h) {
  Lengths lengths{};
  ForEachAlphabet(kind, [&](std::uint32_t at, std::uint32_t count) {
    BuildCodeLengths(h.data() + at, count, kMaxCodeLength, lengths.data() + at);
  });
  return lengths;
}

// Bits of a block coded with its own fresh table set of these lengths
// (LengthsFor the same histogram).
inline std::uint64_t BlockBits(const BlockKind& kind, const Histogram& h, const Lengths& lengths) {
  std::uint64_t bits = TableSetBits({kind.audio, kind.channels}, lengths.data(), kind.TableSetSize(), nullptr);
  ForEachAlphabet(kind, [&](std::uint32_t at, std::uint32_t count) {
    bits += CodedBits(h.data() + at, lengths.data() + at, count);
  });
  return bits;
}

inline std::uint64_t BlockBits(const BlockKind& kind, const Histogram& h) {
  return BlockBits(kind, h, LengthsFor(kind, h));
}

inline void AddSymbol(Histogram& h, const LzSymbol& s) {
  ++h[s.symbol];
  if (s.second == LzSymbol::kDistance) ++h[kDistanceAt + s.secondSymbol];
  if (s.second == LzSymbol::kRepeatLength) ++h[kRepeatAt + s.secondSymbol];
}

// The decoder's LZ state that coding choices depend on.
struct LzState {
  std::uint32_t ring[4] = {};
  std::uint32_t ringIndex = 0;
  std::uint32_t lastLength = 0;
  std::uint32_t lastDistance = 0;

  void Push(std::uint32_t length, std::uint32_t distance) {
    ring[ringIndex & 3] = distance;
    ++ringIndex;
    lastLength = length;
    lastDistance = distance;
  }
};

// The decoder's audio state.
struct AudioCoder {
  rar::AudioState predictor;
  std::uint32_t currentChannel = 0;
};

// A stretch of input decided on as a whole.
struct Segment {
  BlockKind kind;
  std::uint32_t startChannel = 0;  // audio: channel of the first byte
  std::uint32_t bytes = 0;
  std::vector<LzSymbol> lz;
  std::vector<std::uint8_t> deltas;
  Histogram histogram{};
  // Its own table set's lengths and the bits it takes coded with them:
  // every choice and grouping weighs them, and they are worked out once.
  Lengths lengths{};
  std::uint64_t bits = 0;

  void Price() {
    lengths = LengthsFor(kind, histogram);
    bits = BlockBits(kind, histogram, lengths);
  }
};

// Consecutive segments of one kind that share a table set.
struct Run {
  BlockKind kind;
  std::uint32_t startChannel = 0;
  std::uint32_t bytes = 0;
  std::vector<const Segment*> segments;
  Histogram histogram{};
  std::uint64_t bits = 0;
};

}  // namespace rarpack
