#include "tools/rarpack/table_set_writer.h"

#include <vector>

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

// The bit-length codes for one set. With `previous`, a single length is
// sent as its difference (mod 16) to the previous set's; the repeat code
// always repeats the entry before in the new set and the zero runs always
// write zeros.
std::vector<LengthCode> CodeLengths(const std::uint8_t* lengths, std::uint32_t size, const std::uint8_t* previous) {
  std::vector<LengthCode> codes;
  codes.reserve(size);  // each code stands for one length or more
  std::uint32_t i = 0;
  while (i < size) {
    const std::uint8_t value = lengths[i];
    std::uint32_t run = 1;
    while (i + run < size && lengths[i + run] == value) ++run;
    if (value == 0 && run >= 11) {
      const std::uint32_t n = run < 138 ? run : 138;
      codes.push_back({static_cast<std::uint8_t>(kLongZeroRun), 7, static_cast<std::uint8_t>(n - 11)});
      i += n;
      continue;
    }
    if (value == 0 && run >= 3) {
      const std::uint32_t n = run < 10 ? run : 10;
      codes.push_back({static_cast<std::uint8_t>(kShortZeroRun), 3, static_cast<std::uint8_t>(n - 3)});
      i += n;
      continue;
    }
    // A single length, then repeats of it while at least three remain.
    const std::uint8_t base = previous != nullptr ? previous[i] : 0;
    codes.push_back({static_cast<std::uint8_t>((value - base) & 15), 0, 0});
    ++i;
    --run;
    while (run >= 3) {
      const std::uint32_t n = run < 6 ? run : 6;
      codes.push_back({static_cast<std::uint8_t>(kRepeatPreviousLength), 2, static_cast<std::uint8_t>(n - 3)});
      i += n;
      run -= n;
    }
  }
  return codes;
}

struct EncodedSet {
  std::vector<LengthCode> codes;
  std::uint8_t bitLengths[kBitLengthSymbols] = {};
  std::uint64_t bits = 0;
};

EncodedSet Encode(const TableSetHead& head, const std::uint8_t* lengths, std::uint32_t size,
                  const std::uint8_t* previous) {
  EncodedSet set;
  set.codes = CodeLengths(lengths, size, previous);
  std::uint32_t frequencies[kBitLengthSymbols] = {};
  for (const LengthCode& c : set.codes) ++frequencies[c.symbol];
  BuildCodeLengths(frequencies, kBitLengthSymbols, kMaxCodeLength, set.bitLengths);
  set.bits = 2 + (head.audio ? 2 : 0) + 4 * kBitLengthSymbols;
  for (const LengthCode& c : set.codes) set.bits += set.bitLengths[c.symbol] + c.extraBits;
  return set;
}

// The smaller of the plain and the difference coding; `keep` tells which.
EncodedSet Choose(const TableSetHead& head, const std::uint8_t* lengths, std::uint32_t size,
                  const std::uint8_t* previous, bool& keep) {
  EncodedSet plain = Encode(head, lengths, size, nullptr);
  keep = false;
  if (previous == nullptr) return plain;
  EncodedSet diff = Encode(head, lengths, size, previous);
  if (diff.bits < plain.bits) {
    keep = true;
    return diff;
  }
  return plain;
}

}  // namespace

std::uint64_t TableSetBits(const TableSetHead& head, const std::uint8_t* lengths, std::uint32_t size,
                           const std::uint8_t* previous) {
  bool keep;
  return Choose(head, lengths, size, previous, keep).bits;
}

void WriteTableSet(BitWriter& out, const TableSetHead& head, const std::uint8_t* lengths, std::uint32_t size,
                   const std::uint8_t* previous) {
  bool keep;
  const EncodedSet set = Choose(head, lengths, size, previous, keep);
  out.Write((head.audio ? 2u : 0u) | (keep ? 1u : 0u), 2);
  if (head.audio) out.Write(head.channels - 1, 2);
  for (std::uint8_t len : set.bitLengths) out.Write(len, 4);
  std::uint16_t codes[kBitLengthSymbols];
  AssignCodes(set.bitLengths, kBitLengthSymbols, codes);
  for (const LengthCode& c : set.codes) {
    out.Write(codes[c.symbol], set.bitLengths[c.symbol]);
    out.Write(c.extra, c.extraBits);
  }
}

}  // namespace rarpack
