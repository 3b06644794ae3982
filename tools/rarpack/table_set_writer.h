// Writing a table set: the code lengths of all alphabets of one block
// kind, run-length coded with the 19-symbol bit-length code, either as
// they stand or as differences to the lengths of the set before.
#pragma once

#include <cstdint>

#include "tools/rarpack/bit_writer.h"

namespace rarpack {

struct TableSetHead {
  bool audio = false;
  std::uint32_t channels = 1;  // audio only
};

// Bits the set takes; `previous` (the decoder's lengths of the set before,
// or null) allows difference coding, which is used when it is smaller.
std::uint64_t TableSetBits(const TableSetHead& head, const std::uint8_t* lengths, std::uint32_t size,
                           const std::uint8_t* previous);

void WriteTableSet(BitWriter& out, const TableSetHead& head, const std::uint8_t* lengths, std::uint32_t size,
                   const std::uint8_t* previous);

}  // namespace rarpack
