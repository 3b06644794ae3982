// The decoder on hand-made streams, and its code tables.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "media/rar/huffman_decode_table.h"
#include "media/rar/rar20_unpacker.h"
#include "tests/media_archive/sample_data.h"
#include "tools/rarpack/bit_writer.h"
#include "tools/rarpack/huffman_code.h"

namespace {

using namespace rar;
using rarpack::BitWriter;

// A stream writer with one fixed table set: the bit-length code gives
// every value 0..15 four bits (so a length is written as itself), and
// every alphabet gets the lengths named here.
class HandMadeStream {
 public:
  HandMadeStream(const std::vector<std::pair<std::uint32_t, std::uint8_t>>& literalLengths,
                 const std::vector<std::pair<std::uint32_t, std::uint8_t>>& distanceLengths,
                 const std::vector<std::pair<std::uint32_t, std::uint8_t>>& repeatLengths) {
    std::uint8_t set[kLzTableSetSize] = {};
    for (auto [s, len] : literalLengths) set[s] = len;
    for (auto [s, len] : distanceLengths) set[kLiteralLengthSymbols + s] = len;
    for (auto [s, len] : repeatLengths) set[kLiteralLengthSymbols + kDistanceSymbols + s] = len;
    bits_.Write(0, 2);  // LZ, not differences
    for (std::uint32_t s = 0; s < kBitLengthSymbols; ++s) bits_.Write(s < 16 ? 4 : 0, 4);
    for (std::uint8_t len : set) bits_.Write(len, 4);
    std::memcpy(literal_, set, sizeof literal_);
    std::memcpy(distance_, set + kLiteralLengthSymbols, sizeof distance_);
    std::memcpy(repeat_, set + kLiteralLengthSymbols + kDistanceSymbols, sizeof repeat_);
    rarpack::AssignCodes(literal_, kLiteralLengthSymbols, literalCodes_);
    rarpack::AssignCodes(distance_, kDistanceSymbols, distanceCodes_);
    rarpack::AssignCodes(repeat_, kRepeatLengthSymbols, repeatCodes_);
  }

  HandMadeStream& Symbol(std::uint32_t s) {
    bits_.Write(literalCodes_[s], literal_[s]);
    return *this;
  }
  HandMadeStream& Distance(std::uint32_t s) {
    bits_.Write(distanceCodes_[s], distance_[s]);
    return *this;
  }
  HandMadeStream& RepeatLength(std::uint32_t s) {
    bits_.Write(repeatCodes_[s], repeat_[s]);
    return *this;
  }
  HandMadeStream& Bits(std::uint32_t value, std::uint32_t count) {
    bits_.Write(value, count);
    return *this;
  }

  std::string Decode(DWORD unpackedSize) {
    bits_.Write(0, 16);
    bits_.Flush();
    const std::vector<std::uint8_t>& packed = bits_.bytes();
    ResourceBlob blob{packed.data(), static_cast<DWORD>(packed.size()), 0};
    PackedInput input(blob, blob.size);
    // Whatever the window held before must not show.
    std::vector<BYTE> window(kWindowSize, 0xAA), output(unpackedSize);
    DWORD size = 0;
    Rar20Unpacker unpacker;
    unpacker.Unpack({&input, unpackedSize, window.data(), output.data(), &size}, false);
    return std::string(output.begin(), output.begin() + size);
  }

 private:
  BitWriter bits_;
  std::uint8_t literal_[kLiteralLengthSymbols];
  std::uint8_t distance_[kDistanceSymbols];
  std::uint8_t repeat_[kRepeatLengthSymbols];
  std::uint16_t literalCodes_[kLiteralLengthSymbols];
  std::uint16_t distanceCodes_[kDistanceSymbols];
  std::uint16_t repeatCodes_[kRepeatLengthSymbols];
};

// Eight symbols of three bits; distances 1 and 2; repeat lengths 2 and 3.
HandMadeStream SmallStream() {
  return HandMadeStream({{'X', 3}, {'Y', 3}, {256, 3}, {257, 3}, {258, 3}, {269, 3}, {270, 3}, {277, 3}},
                        {{0, 1}, {1, 1}}, {{0, 1}, {1, 1}});
}

TEST(Rar20Unpacker, MatchOfDistanceOneRepeatsTheByte) {
  // Length slot 7 is length 10; distance slot 0 is distance 1.
  EXPECT_EQ(SmallStream().Symbol('X').Symbol(277).Distance(0).Decode(11), std::string(11, 'X'));
}

TEST(Rar20Unpacker, RepeatOfLastMatchAlsoEntersItsDistance) {
  // XY, then length 3 at distance 2, then 256 repeats it. 258 takes the
  // second most recent distance: 2 only because 256 entered it again.
  const std::string out =
      SmallStream().Symbol('X').Symbol('Y').Symbol(270).Distance(1).Symbol(256).Symbol(258).RepeatLength(1).Decode(11);
  EXPECT_EQ(out, "XYXYXYXYXYX");
}

TEST(Rar20Unpacker, MatchReachingBeforeTheFirstByteReadsZeros) {
  // Length 3 at distance 2 after one byte: zero, X, and the zero again.
  EXPECT_EQ(SmallStream().Symbol('X').Symbol(270).Distance(1).Decode(4), std::string("X\0X\0", 4));
}

TEST(Rar20Unpacker, MoreBytesThanTheEntryHoldsStopTheOutput) {
  // A match of 10 where only 5 bytes are announced: nothing past the
  // buffer is written and the output comes back short.
  EXPECT_EQ(SmallStream().Symbol('X').Symbol(277).Distance(0).Decode(5), "");
}

// Matches are copied in blocks where the distance allows; a block must
// never read a byte the match has yet to write, nor write past the match.
// Every length slot at its shortest and longest, at distances 1 to 40,
// against a copy byte by byte.
TEST(Rar20Unpacker, MatchesOfEveryLengthAndShortDistanceCopyByteByByte) {
  std::vector<std::pair<std::uint32_t, std::uint8_t>> literals, distances;
  for (std::uint32_t c = 'a'; c < 'a' + 16; ++c) literals.push_back({c, 6});
  for (std::uint32_t s = kFirstLengthSlot; s < kLiteralLengthSymbols; ++s) literals.push_back({s, 6});
  for (std::uint32_t s = 0; s < kDistanceSymbols; ++s) distances.push_back({s, 6});
  HandMadeStream stream(literals, distances, {{0, 1}, {1, 1}});
  std::string expected;
  sample_data::Random r(7);
  auto literal = [&] {
    const char c = static_cast<char>('a' + r.Below(16));
    stream.Symbol(static_cast<std::uint8_t>(c));
    expected += c;
  };
  for (int i = 0; i < 48; ++i) literal();
  for (std::uint32_t distance = 1; distance <= 40; ++distance) {
    std::uint32_t slot = 0;
    while (slot + 1 < kDistanceSymbols && kDistanceBase[slot + 1] <= distance - 1) ++slot;
    for (std::uint32_t k = 0; k < 28; ++k) {
      for (std::uint32_t extra : {0u, (1u << kLengthBits[k]) - 1}) {
        stream.Symbol(kFirstLengthSlot + k).Bits(extra, kLengthBits[k]);
        stream.Distance(slot).Bits(distance - 1 - kDistanceBase[slot], kDistanceBits[slot]);
        const std::uint32_t length = kLengthBase[k] + 3 + extra;
        for (std::uint32_t i = 0; i < length; ++i) expected += expected[expected.size() - distance];
        literal();
      }
    }
  }
  const std::string out = stream.Decode(static_cast<DWORD>(expected.size()));
  ASSERT_EQ(out.size(), expected.size());
  for (std::size_t i = 0; i < out.size(); ++i) ASSERT_EQ(out[i], expected[i]) << "byte " << i;
}

TEST(HuffmanDecodeTable, QuickLookupAgreesWithTheLimits) {
  sample_data::Random r(5);
  for (int round = 0; round < 200; ++round) {
    std::uint8_t lengths[kLiteralLengthSymbols];
    const std::uint32_t spread = 1 + round % 15;
    for (std::uint8_t& len : lengths) len = static_cast<std::uint8_t>(r.Below(3) == 0 ? 0 : 1 + r.Below(spread));
    HuffmanDecodeTable table;
    table.Build(lengths, kLiteralLengthSymbols);
    for (std::uint32_t n = 0; n < 0x10000; n += 2) {
      const auto q = table.quick[n >> (16 - HuffmanDecodeTable::kQuickBits)];
      std::uint32_t length;
      const std::uint32_t symbol = table.Lookup(n, length);
      if (q.length == 0) {
        // Longer codes: the decision counted over the limits agrees too.
        std::uint32_t longLength;
        ASSERT_EQ(table.LookupLong(n, longLength), symbol) << "field " << n;
        ASSERT_EQ(longLength, length) << "field " << n;
        continue;
      }
      ASSERT_EQ(q.symbol, symbol) << "field " << n;
      ASSERT_EQ(q.length, length) << "field " << n;
    }
  }
}

TEST(HuffmanDecodeTable, CanonicalCodesDecodeToTheirSymbols) {
  const std::uint32_t freq[12] = {50, 1, 1, 7, 0, 300, 2, 2, 90, 0, 4, 4};
  std::uint8_t lengths[12];
  rarpack::BuildCodeLengths(freq, 12, 15, lengths);
  std::uint16_t codes[12];
  rarpack::AssignCodes(lengths, 12, codes);
  HuffmanDecodeTable table;
  table.Build(lengths, 12);
  for (std::uint32_t s = 0; s < 12; ++s) {
    if (lengths[s] == 0) continue;
    std::uint32_t length;
    EXPECT_EQ(table.Lookup(static_cast<std::uint32_t>(codes[s]) << (16 - lengths[s]), length), s);
    EXPECT_EQ(length, lengths[s]);
  }
}

}  // namespace
