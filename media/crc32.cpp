#include "media/crc32.h"

#include <cstring>

Crc32Table::Crc32Table() {
  for (std::uint32_t v = 0; v < 256; ++v) {
    std::uint32_t c = v;
    for (int k = 0; k < 8; ++k) {
      c = (c >> 1) ^ ((c & 1) ? 0xEDB88320u : 0u);
    }
    entries_[0][v] = c;
  }
  for (std::uint32_t v = 0; v < 256; ++v) {
    for (int t = 1; t < 8; ++t) {
      const std::uint32_t prev = entries_[t - 1][v];
      entries_[t][v] = (prev >> 8) ^ entries_[0][prev & 0xFF];
    }
  }
}

std::uint32_t Crc32Table::Update(std::uint32_t crc, const void* data, std::size_t size) const {
  const auto* p = static_cast<const std::uint8_t*>(data);
  while (size >= 8) {
    std::uint32_t lo = static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
                       static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
    lo ^= crc;
    crc = entries_[7][lo & 0xFF] ^ entries_[6][(lo >> 8) & 0xFF] ^ entries_[5][(lo >> 16) & 0xFF] ^
          entries_[4][lo >> 24] ^ entries_[3][p[4]] ^ entries_[2][p[5]] ^ entries_[1][p[6]] ^ entries_[0][p[7]];
    p += 8;
    size -= 8;
  }
  while (size-- > 0) {
    crc = (crc >> 8) ^ entries_[0][(crc ^ *p++) & 0xFF];
  }
  return crc;
}

std::uint32_t Crc32(const void* data, std::size_t size) {
  static const Crc32Table table;
  return ~table.Update(0xFFFFFFFFu, data, size);
}
