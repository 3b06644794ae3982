#include "tools/rarpack/table_set_writer.h"

#include "media/rar/rar20_format.h"
#include "tools/rarpack/huffman_code.h"

namespace rarpack {

namespace {

using namespace rar;

struct LengthCode {
  std::uint8_t symbol;
  std::uint8_t extraBits;
  std::uint8_t extra;
};

// Calls visit(LengthCode) for the bit-length codes of one set, in order.
// With `previous`, a single length is sent as its difference (mod 16) to
// the previous set's; the repeat code always repeats the entry before in
// the new set and the zero runs always write zeros. The codes are walked
// rather than stored: pricing a set only counts them, and the packer
// prices sets many times for each one it writes.
template <typename Visit>
void ForEachLengthCode(const std::uint8_t* lengths, std::uint32_t size, const std::uint8_t* previous, Visit&& visit) {
  std::uint32_t i = 0;
  while (i < size) {
    const std::uint8_t value = lengths[i];
    std::uint32_t run = 1;
    while (i + run < size && lengths[i + run] == value) ++run;
    if (value == 0 && run >= 11) {
      const std::uint32_t n = run < 138 ? run : 138;
      visit(LengthCode{static_cast<std::uint8_t>(kLongZeroRun), 7, static_cast<std::uint8_t>(n - 11)});
      i += n;
      continue;
    }
    if (value == 0 && run >= 3) {
      const std::uint32_t n = run < 10 ? run : 10;
      visit(LengthCode{static_cast<std::uint8_t>(kShortZeroRun), 3, static_cast<std::uint8_t>(n - 3)});
      i += n;
      continue;
    }
    // A single length, then repeats of it while at least three remain.
    const std::uint8_t base = previous != nullptr ? previous[i] : 0;
    visit(LengthCode{static_cast<std::uint8_t>((value - base) & 15), 0, 0});
    ++i;
    --run;
    while (run >= 3) {
      const std::uint32_t n = run < 6 ? run : 6;
      visit(LengthCode{static_cast<std::uint8_t>(kRepeatPreviousLength), 2, static_cast<std::uint8_t>(n - 3)});
      i += n;
      run -= n;
    }
  }
}

// One way of coding a set: its bit-length code and the bits it takes.
struct EncodedSet {
  const std::uint8_t* previous = nullptr;  // the lengths differences are taken to, or null
  std::uint8_t bitLengths[kBitLengthSymbols] = {};
  std::uint64_t bits = 0;
};

EncodedSet Encode(const TableSetHead& head, const std::uint8_t* lengths, std::uint32_t size,
                  const std::uint8_t* previous) {
  EncodedSet set;
  set.previous = previous;
  std::uint32_t frequencies[kBitLengthSymbols] = {};
  std::uint64_t extraBits = 0;
  ForEachLengthCode(lengths, size, previous, [&](const LengthCode& c) {
    ++frequencies[c.symbol];
    extraBits += c.extraBits;
  });
  BuildCodeLengths(frequencies, kBitLengthSymbols, kMaxCodeLength, set.bitLengths);
  set.bits = 2 + (head.audio ? 2 : 0) + 4 * kBitLengthSymbols + extraBits;
  for (std::uint32_t s = 0; s < kBitLengthSymbols; ++s) set.bits += std::uint64_t{frequencies[s]} * set.bitLengths[s];
  return set;
}

// The smaller of the plain and the difference coding.
EncodedSet Choose(const TableSetHead& head, const std::uint8_t* lengths, std::uint32_t size,
                  const std::uint8_t* previous) {
  EncodedSet plain = Encode(head, lengths, size, nullptr);
  if (previous == nullptr) return plain;
  EncodedSet diff = Encode(head, lengths, size, previous);
  return diff.bits < plain.bits ? diff : plain;
}

}  // namespace

std::uint64_t TableSetBits(const TableSetHead& head, const std::uint8_t* lengths, std::uint32_t size,
                           const std::uint8_t* previous) {
  return Choose(head, lengths, size, previous).bits;
}

void WriteTableSet(BitWriter& out, const TableSetHead& head, const std::uint8_t* lengths, std::uint32_t size,
                   const std::uint8_t* previous) {
  const EncodedSet set = Choose(head, lengths, size, previous);
  const bool keep = set.previous != nullptr;
  out.Write((head.audio ? 2u : 0u) | (keep ? 1u : 0u), 2);
  if (head.audio) out.Write(head.channels - 1, 2);
  for (std::uint8_t len : set.bitLengths) out.Write(len, 4);
  std::uint16_t codes[kBitLengthSymbols];
  AssignCodes(set.bitLengths, kBitLengthSymbols, codes);
  ForEachLengthCode(lengths, size, set.previous, [&](const LengthCode& c) {
    out.Write(codes[c.symbol], set.bitLengths[c.symbol]);
    out.Write(c.extra, c.extraBits);
  });
}

}  // namespace rarpack
