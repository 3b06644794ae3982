#include "media/crc32.h"

#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define OCELOFT_CRC_FOLDING 1
#endif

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

#ifdef OCELOFT_CRC_FOLDING
namespace {

// Carry-less multiplication folds 16 bytes at a time into a 128-bit
// remainder that stands for everything read so far: a block B followed by
// n more bits is worth B * x^n, and B's two halves times x^n reduced
// modulo the polynomial are two 32-bit constants. The bit order is the
// reflected one of the table (byte 0's bit 0 the highest power), in which
// a 64 x 64 product comes out one power high; the constants are one lower
// to make up for it. Each is x^e mod P, bit-reversed into the top of a
// 64-bit lane.
//   over 128 bits: the low half x^191, the high half x^127;
//   over 512 bits (four remainders side by side): x^575 and x^511.
constexpr std::uint64_t kFold128Low = 0x65673b4600000000u;
constexpr std::uint64_t kFold128High = 0x9ba54c6f00000000u;
constexpr std::uint64_t kFold512Low = 0x653d982200000000u;
constexpr std::uint64_t kFold512High = 0xcad38e8f00000000u;

__attribute__((target("pclmul,sse2"))) inline __m128i Fold(__m128i r, __m128i constants, __m128i next) {
  const __m128i low = _mm_clmulepi64_si128(r, constants, 0x00);
  const __m128i high = _mm_clmulepi64_si128(r, constants, 0x11);
  return _mm_xor_si128(_mm_xor_si128(low, high), next);
}

__attribute__((target("pclmul,sse2"))) inline __m128i Load(const std::uint8_t* p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

// Answers the running CRC over at least 16 bytes. The folded remainder
// has the CRC of the bytes it replaces once run through the table from a
// register of zero: that finishes it, with the bytes of the last partial
// block after it.
__attribute__((target("pclmul,sse2"))) std::uint32_t FoldedUpdate(const Crc32Table& table, std::uint32_t crc,
                                                                  const std::uint8_t* p, std::size_t size) {
  // The register's 32 bits act on the first four bytes.
  __m128i r = _mm_xor_si128(Load(p), _mm_cvtsi32_si128(static_cast<int>(crc)));
  p += 16;
  size -= 16;
  if (size >= 64) {
    const __m128i by512 = _mm_set_epi64x(static_cast<long long>(kFold512High), static_cast<long long>(kFold512Low));
    __m128i r1 = Load(p), r2 = Load(p + 16), r3 = Load(p + 32);
    __m128i r0 = r;
    p += 48;
    size -= 48;
    while (size >= 64) {
      r0 = Fold(r0, by512, Load(p));
      r1 = Fold(r1, by512, Load(p + 16));
      r2 = Fold(r2, by512, Load(p + 32));
      r3 = Fold(r3, by512, Load(p + 48));
      p += 64;
      size -= 64;
    }
    const __m128i by128 = _mm_set_epi64x(static_cast<long long>(kFold128High), static_cast<long long>(kFold128Low));
    r = Fold(Fold(Fold(r0, by128, r1), by128, r2), by128, r3);
  }
  const __m128i by128 = _mm_set_epi64x(static_cast<long long>(kFold128High), static_cast<long long>(kFold128Low));
  while (size >= 16) {
    r = Fold(r, by128, Load(p));
    p += 16;
    size -= 16;
  }
  std::uint8_t rest[16];
  _mm_storeu_si128(reinterpret_cast<__m128i*>(rest), r);
  return table.Update(table.Update(0, rest, sizeof rest), p, size);
}

bool CanFold() {
  static const bool can = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse2");
  return can;
}

}  // namespace
#endif

std::uint32_t Crc32(const void* data, std::size_t size) {
  static const Crc32Table table;
#ifdef OCELOFT_CRC_FOLDING
  if (size >= 16 && CanFold()) return ~FoldedUpdate(table, 0xFFFFFFFFu, static_cast<const std::uint8_t*>(data), size);
#endif
  return ~table.Update(0xFFFFFFFFu, data, size);
}
