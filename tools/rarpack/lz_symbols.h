// How a literal or a match becomes codes of the literal/length, distance
// and repeat-length alphabets.
#pragma once

#include <cstdint>

#include "media/rar/rar20_format.h"

namespace rarpack {

// One decoded step of an LZ block: a main symbol, then (in this order)
// its first extra bits, a symbol of the second alphabet, and that
// symbol's extra bits.
struct LzSymbol {
  enum Second : std::uint8_t { kNone, kDistance, kRepeatLength };
  std::uint16_t symbol = 0;
  Second second = kNone;
  std::uint8_t secondSymbol = 0;
  std::uint8_t extra1Bits = 0;
  std::uint8_t extra2Bits = 0;
  std::uint16_t extra1 = 0;
  std::uint32_t extra2 = 0;
};

// The slot of a length value 0..255 in the length tables.
std::uint32_t LengthSlot(std::uint32_t value);
// The slot of distance - 1 in the distance tables.
std::uint32_t DistanceSlot(std::uint32_t value);
// The short-distance slot of distance - 1 (0..255).
std::uint32_t ShortDistanceSlot(std::uint32_t value);

// Length bonuses the decoder adds for far distances.
inline std::uint32_t NewMatchBonus(std::uint32_t distance) {
  return (distance >= rar::kBonusDistance2 ? 1u : 0u) + (distance >= rar::kBonusDistance3 ? 1u : 0u);
}
inline std::uint32_t OldDistanceBonus(std::uint32_t distance) {
  return NewMatchBonus(distance) + (distance >= rar::kBonusDistance1 ? 1u : 0u);
}

inline std::uint32_t MinNewMatch(std::uint32_t distance) { return 3 + NewMatchBonus(distance); }
inline std::uint32_t MaxNewMatch(std::uint32_t distance) { return 258 + NewMatchBonus(distance); }
inline std::uint32_t MinOldDistanceMatch(std::uint32_t distance) { return 2 + OldDistanceBonus(distance); }
inline std::uint32_t MaxOldDistanceMatch(std::uint32_t distance) { return 257 + OldDistanceBonus(distance); }

LzSymbol Literal(std::uint8_t byte);
LzSymbol NewMatch(std::uint32_t length, std::uint32_t distance);
LzSymbol OldDistanceMatch(std::uint32_t ringSlot, std::uint32_t length, std::uint32_t distance);
LzSymbol ShortMatch(std::uint32_t distance);
LzSymbol RepeatLastMatch();
LzSymbol TableSwitch();

}  // namespace rarpack
