// Canonical prefix codes for the encoder: lengths from frequencies, limited
// to 15 bits and always complete, and the codes those lengths stand for.
#pragma once

#include <cstdint>

namespace rarpack {

// Code lengths (0 = unused) of at most maxLength bits for `count` symbols
// (no more than an alphabet of the format has, rar::kMaxSymbols).
// The code is always complete: a lone used symbol, or none, is given a
// partner so that two codes of one bit result, since some readers refuse
// anything less.
void BuildCodeLengths(const std::uint32_t* frequencies, std::uint32_t count, std::uint32_t maxLength,
                      std::uint8_t* lengths);

// The codes of canonical order: shorter codes are numerically smaller and
// codes of equal length follow the symbol order.
void AssignCodes(const std::uint8_t* lengths, std::uint32_t count, std::uint16_t* codes);

// Bits taken by coding the frequencies with the lengths; a used symbol
// without a code makes the cost "infinite" (UINT64_MAX).
std::uint64_t CodedBits(const std::uint32_t* frequencies, const std::uint8_t* lengths, std::uint32_t count);

}  // namespace rarpack
