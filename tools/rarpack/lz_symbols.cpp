/*
 * Encodes each step of an LZ stream as an LzSymbol: a value goes to the slot with the greatest
 * base not above it, and what is left over becomes the extra bits. Match lengths are first reduced
 * by the shortest length their distance allows, so that slots count from zero, and distances are
 * reduced by one. Callers must pick a form whose length and distance limits the match meets.
 */
#include "tools/rarpack/lz_symbols.h"

#include <algorithm>
#include <array>

namespace rarpack {

using namespace rar;

namespace {

// Matches what each constant table implies: every base is the one before
// plus the range its extra bits cover.
constexpr bool Contiguous() {
  for (int i = 0; i + 1 < 28; ++i) {
    if (kLengthBase[i + 1] != kLengthBase[i] + (1 << kLengthBits[i])) return false;
  }
  for (int i = 0; i + 1 < 48; ++i) {
    if (kDistanceBase[i + 1] != kDistanceBase[i] + (1u << kDistanceBits[i])) return false;
  }
  for (int i = 0; i + 1 < 8; ++i) {
    if (kShortDistanceBase[i + 1] != kShortDistanceBase[i] + (1 << kShortDistanceBits[i])) return false;
  }
  // The last slots must end exactly at the limits, so that the values 0..255 and the distances up
  // to the window size all have a slot.
  return kLengthBase[27] + (1 << kLengthBits[27]) == 256 &&
         kDistanceBase[47] + (1u << kDistanceBits[47]) == kWindowSize &&
         kShortDistanceBase[7] + (1 << kShortDistanceBits[7]) == 256;
}
static_assert(Contiguous());

}  // namespace

std::uint32_t LengthSlot(std::uint32_t value) {
  // The table is built on the first call and then only read; value must stay below 256.
  static const auto slots = [] {
    std::array<std::uint8_t, 256> t{};
    for (std::uint32_t v = 0; v < 256; ++v) {
      t[v] = static_cast<std::uint8_t>(std::upper_bound(kLengthBase, kLengthBase + 28, v) - kLengthBase - 1);
    }
    return t;
  }();
  return slots[value];
}

std::uint32_t DistanceSlot(std::uint32_t value) {
  // Small values are their own slots, and returning here also keeps zero away from __builtin_clz,
  // which is undefined for it.
  if (value < 4) return value;
  // Two slots per power of two up to 0x40000, then one per 0x10000.
  if (value >= kDistanceBase[36]) return 36 + ((value - kDistanceBase[36]) >> 16);
  const std::uint32_t top = 31 - static_cast<std::uint32_t>(__builtin_clz(value));
  // The top bit picks a pair of slots and the bit below it picks the half: for 100, top is 6 and
  // bit 5 is set, giving slot 13.
  return 2 * top + ((value >> (top - 1)) & 1);
}

std::uint32_t ShortDistanceSlot(std::uint32_t value) {
  return static_cast<std::uint32_t>(std::upper_bound(kShortDistanceBase, kShortDistanceBase + 8, value) -
                                    kShortDistanceBase) -
         1;
}

LzSymbol Literal(std::uint8_t byte) {
  LzSymbol s;
  s.symbol = byte;
  return s;
}

LzSymbol NewMatch(std::uint32_t length, std::uint32_t distance) {
  LzSymbol s;
  const std::uint32_t value = length - MinNewMatch(distance);
  const std::uint32_t k = LengthSlot(value);
  s.symbol = static_cast<std::uint16_t>(kFirstLengthSlot + k);
  s.extra1Bits = kLengthBits[k];
  s.extra1 = static_cast<std::uint16_t>(value - kLengthBase[k]);
  const std::uint32_t d = DistanceSlot(distance - 1);
  s.second = LzSymbol::kDistance;
  s.secondSymbol = static_cast<std::uint8_t>(d);
  s.extra2Bits = kDistanceBits[d];
  s.extra2 = distance - 1 - kDistanceBase[d];
  return s;
}

LzSymbol OldDistanceMatch(std::uint32_t ringSlot, std::uint32_t length, std::uint32_t distance) {
  LzSymbol s;
  s.symbol = static_cast<std::uint16_t>(kFirstOldDistance + ringSlot);
  const std::uint32_t value = length - MinOldDistanceMatch(distance);
  const std::uint32_t r = LengthSlot(value);
  // The main symbol already names the ring slot, so the length goes into the second alphabet and
  // its extra bits into extra2.
  s.second = LzSymbol::kRepeatLength;
  s.secondSymbol = static_cast<std::uint8_t>(r);
  s.extra2Bits = kLengthBits[r];
  s.extra2 = value - kLengthBase[r];
  return s;
}

// Takes distances 1..256 and carries no length; the second symbol stays kNone.
LzSymbol ShortMatch(std::uint32_t distance) {
  LzSymbol s;
  const std::uint32_t k = ShortDistanceSlot(distance - 1);
  s.symbol = static_cast<std::uint16_t>(kFirstShortDistance + k);
  s.extra1Bits = kShortDistanceBits[k];
  s.extra1 = static_cast<std::uint16_t>(distance - 1 - kShortDistanceBase[k]);
  return s;
}

LzSymbol RepeatLastMatch() {
  LzSymbol s;
  s.symbol = kRepeatLastMatch;
  return s;
}

LzSymbol TableSwitch() {
  LzSymbol s;
  s.symbol = kLzTableSwitch;
  return s;
}

}  // namespace rarpack
