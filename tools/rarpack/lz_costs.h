// The bit costs LZ parsing weighs its choices with: rough fixed ones for
// the lazy parse, prices from code lengths for the cheapest-path search.
#pragma once

#include <cstdint>

#include "tools/rarpack/packer_blocks.h"

namespace rarpack {

using rar::kDistanceBits;
using rar::kFirstLengthSlot;
using rar::kFirstOldDistance;
using rar::kFirstShortDistance;
using rar::kLengthBits;
using rar::kRepeatLastMatch;
using rar::kShortDistanceBits;

// Rough bit costs the parser weighs its choices with.
struct CostModel {
  std::uint32_t literal = 8;

  std::int64_t Gain(std::uint32_t length, std::uint32_t cost) const {
    return static_cast<std::int64_t>(length) * literal - cost;
  }
  static std::uint32_t NewMatch(std::uint32_t length, std::uint32_t distance) {
    const std::uint32_t value = length - MinNewMatch(distance);
    return 8 + kLengthBits[LengthSlot(value)] + 5 + kDistanceBits[DistanceSlot(distance - 1)];
  }
  static std::uint32_t OldDistance(std::uint32_t slot, std::uint32_t length, std::uint32_t distance) {
    const std::uint32_t value = length - MinOldDistanceMatch(distance);
    return 6 + slot + 3 + kLengthBits[LengthSlot(value)];
  }
  static constexpr std::uint32_t kRepeatLast = 5;
  static std::uint32_t Short(std::uint32_t distance) { return 8 + kShortDistanceBits[ShortDistanceSlot(distance - 1)]; }
};

struct Choice {
  enum Kind { kLiteral, kNew, kOld, kShort, kLast };
  Kind kind = kLiteral;
  std::uint32_t length = 0;
  std::uint32_t distance = 0;
  std::uint32_t slot = 0;
  std::int64_t gain = 0;
};

// Bit prices of the LZ codes under a set of code lengths, for the
// optimal parse. Codes the lengths leave out get a middling price: priced
// above the longest code, a code once unused is never tried again, pass
// after pass and segment after segment, though the next table would give
// it a length as soon as a path used it.
constexpr std::uint32_t kUnusedCodePrice = 7;

struct Prices {
  std::uint32_t main[kLiteralLengthSymbols];
  std::uint32_t distance[kDistanceSymbols];
  std::uint32_t repeat[kRepeatLengthSymbols];

  static Prices From(const Lengths& lengths) {
    Prices p;
    auto price = [&](std::uint32_t at) { return lengths[at] != 0 ? lengths[at] : kUnusedCodePrice; };
    for (std::uint32_t i = 0; i < kLiteralLengthSymbols; ++i) p.main[i] = price(i);
    for (std::uint32_t i = 0; i < kDistanceSymbols; ++i) p.distance[i] = price(kDistanceAt + i);
    for (std::uint32_t i = 0; i < kRepeatLengthSymbols; ++i) p.repeat[i] = price(kRepeatAt + i);
    return p;
  }

  // Before anything has been coded: the rough costs the lazy parser uses.
  static Prices Default() {
    Lengths lengths{};
    for (std::uint32_t i = 0; i < 256; ++i) lengths[i] = 8;
    for (std::uint32_t i = 256; i < kLiteralLengthSymbols; ++i) lengths[i] = 7;
    for (std::uint32_t i = 0; i < kDistanceSymbols; ++i) lengths[kDistanceAt + i] = 5;
    for (std::uint32_t i = 0; i < kRepeatLengthSymbols; ++i) lengths[kRepeatAt + i] = 3;
    return From(lengths);
  }

  std::uint32_t NewMatch(std::uint32_t length, std::uint32_t dist) const {
    const std::uint32_t k = LengthSlot(length - MinNewMatch(dist));
    const std::uint32_t d = DistanceSlot(dist - 1);
    return main[kFirstLengthSlot + k] + kLengthBits[k] + distance[d] + kDistanceBits[d];
  }
  std::uint32_t OldDistance(std::uint32_t slot, std::uint32_t length, std::uint32_t dist) const {
    const std::uint32_t r = LengthSlot(length - MinOldDistanceMatch(dist));
    return main[kFirstOldDistance + slot] + repeat[r] + kLengthBits[r];
  }
  std::uint32_t Short(std::uint32_t dist) const {
    const std::uint32_t k = ShortDistanceSlot(dist - 1);
    return main[kFirstShortDistance + k] + kShortDistanceBits[k];
  }
};

}  // namespace rarpack
