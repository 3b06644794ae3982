// Canonical code of one alphabet, built from code lengths, decoded by
// comparing the next 16 bits against left-aligned limits per length.
#pragma once

#include <cstdint>

#include "media/rar/bit_input.h"
#include "media/rar/rar20_format.h"

namespace rar {

struct HuffmanDecodeTable {
  // Builds the table of `count` symbols; only the low 4 bits of a length
  // count and 0 means the symbol is absent. Any lengths are accepted:
  // incomplete and over-full sets decode to something, never out of range.
  void Build(const std::uint8_t* lengths, std::uint32_t count);

  struct QuickEntry {
    std::uint16_t symbol;
    std::uint16_t length;  // 0: the code is longer than kQuickBits
  };

  // `Bits` is a BitInput, a BitCursor or a BitRegister.
  template <typename Bits>
  std::uint32_t Decode(Bits& in) const {
    // A register's leading bits index the quick table straight away,
    // which shortens the chain from one code to the next.
    if constexpr (requires { in.held; }) {
      return DecodeWith(Peek(in.held), in);
    } else {
      return DecodeWith(quick[in.Field() >> (16 - kQuickBits)], in);
    }
  }

  // The quick entry for a register's bits; only the leading kQuickBits
  // need to be valid. The decode loop looks the next code up this way
  // before the register is topped up again.
  QuickEntry Peek(std::uint64_t held) const { return quick[held >> (64 - kQuickBits)]; }

  // Decode, given the quick entry for the next bits.
  template <typename Bits>
  std::uint32_t DecodeWith(QuickEntry q, Bits& in) const {
    if (q.length != 0) {
      in.Skip(q.length);
      return q.symbol;
    }
    const std::uint32_t n = in.Field() & 0xFFFE;
    std::uint32_t length;
    const std::uint32_t symbol = LookupLong(n, length);
    in.Skip(length);
    return symbol;
  }

  // The decision over the limits for the 16-bit field value n (low bit clear).
  std::uint32_t Lookup(std::uint32_t n, std::uint32_t& length) const { return LookupFrom(1, n, length); }
  // The same for a field whose code is known to be longer than kQuickBits.
  // The limits never fall as the length grows, so the length is one more
  // than the quick lengths for each limit the field reaches: a count, not
  // a loop whose end the processor would have to guess.
  std::uint32_t LookupLong(std::uint32_t n, std::uint32_t& length) const {
    std::uint32_t len = kQuickBits + 1;
    for (std::uint32_t k = kQuickBits + 1; k < 15; ++k) len += n >= limit[k] ? 1 : 0;
    length = len;
    std::uint32_t index = position[len] + ((n - limit[len - 1]) >> (16 - len));
    if (index >= symbolCount) index = 0;
    return symbols[index];
  }
  std::uint32_t LookupFrom(std::uint32_t shortest, std::uint32_t n, std::uint32_t& length) const {
    std::uint32_t len = shortest;
    while (len < 15 && n >= limit[len]) ++len;
    length = len;
    std::uint32_t index = position[len] + ((n - limit[len - 1]) >> (16 - len));
    if (index >= symbolCount) index = 0;
    return symbols[index];
  }

  std::uint32_t symbolCount = 0;
  std::uint32_t limit[16] = {};
  std::uint32_t position[16] = {};
  std::uint32_t symbols[kMaxSymbols] = {};

  // Codes of up to kQuickBits bits are answered from one table look-up;
  // it holds exactly what Lookup would answer, and length 0 where the code
  // is longer.
  static constexpr std::uint32_t kQuickBits = 10;
  QuickEntry quick[1u << kQuickBits] = {};
};

}  // namespace rar
