#include "media/rar/huffman_decode_table.h"

namespace rar {

void HuffmanDecodeTable::Build(const std::uint8_t* lengths, std::uint32_t count) {
  std::uint32_t perLength[16] = {};
  for (std::uint32_t i = 0; i < count; ++i) ++perLength[lengths[i] & 15];
  perLength[0] = 0;

  limit[0] = 0;
  position[0] = 0;
  std::uint32_t n = 0;
  for (std::uint32_t len = 1; len < 16; ++len) {
    n = 2 * (n + perLength[len]);
    const std::uint32_t left = n << (15 - len);
    limit[len] = left > 0xFFFF ? 0xFFFF : left;
    position[len] = position[len - 1] + perLength[len - 1];
  }

  std::uint32_t next[16];
  for (std::uint32_t len = 0; len < 16; ++len) next[len] = position[len];
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint32_t len = lengths[i] & 15;
    if (len != 0) symbols[next[len]++] = i;
  }
  // Slots past the coded symbols are reachable only through over-long
  // field values; they answer symbol 0 like an index past the end.
  for (std::uint32_t i = next[15]; i < count; ++i) symbols[i] = 0;
  symbolCount = count;

  // The same decision as Lookup for every field value that starts with p:
  // limits only grow with the length, so the length found only grows with p.
  std::uint32_t len = 1;
  for (std::uint32_t p = 0; p < (1u << kQuickBits); ++p) {
    const std::uint32_t n = p << (16 - kQuickBits);
    while (len < 15 && n >= limit[len]) ++len;
    if (len > kQuickBits) {
      for (; p < (1u << kQuickBits); ++p) quick[p] = {0, 0};
      break;
    }
    std::uint32_t index = position[len] + ((n - limit[len - 1]) >> (16 - len));
    if (index >= symbolCount) index = 0;
    quick[p].symbol = static_cast<std::uint16_t>(symbols[index]);
    quick[p].length = static_cast<std::uint16_t>(len);
  }
}

}  // namespace rar
