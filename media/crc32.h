// CRC-32 of the archives (reflected polynomial 0xEDB88320, the one zlib uses).
#pragma once

#include <cstddef>
#include <cstdint>

class Crc32Table {
 public:
  Crc32Table();

  // Continues a running CRC over `size` bytes. A whole CRC starts at
  // 0xFFFFFFFF and is complemented at the end (see Crc32 below).
  std::uint32_t Update(std::uint32_t crc, const void* data, std::size_t size) const;

 private:
  // entries_[0] is the byte-wise table; the other seven let Update take
  // eight bytes a step with the same result.
  std::uint32_t entries_[8][256];
};

// The complemented CRC-32 of a buffer, as stored in entry headers.
std::uint32_t Crc32(const void* data, std::size_t size);
