// Hash chains over the whole history of a stream, for matches of up to
// 1 MiB back.
#pragma once

#include <cstdint>
#include <vector>

namespace rarpack {

class MatchFinder {
 public:
  static constexpr std::uint32_t kHashBits = 17;
  static constexpr std::uint32_t kChainWindow = 1u << 20;

  MatchFinder();

  // Enters position pos of data; needs pos + 3 <= size.
  void Insert(const std::uint8_t* data, std::uint32_t pos);

  // Calls visit(distance, length) for earlier positions that share the
  // first three bytes with pos, nearest first, each longer than all
  // before it, looking at most at `chainLimit` of them, none farther back than maxDistance or before `floor`; lengths
  // are capped at maxLength. Stops early when visit answers false.
  template <typename Visit>
  void ForEachCandidate(const std::uint8_t* data, std::uint32_t pos, std::uint32_t floor, std::uint32_t maxDistance,
                        std::uint32_t maxLength, std::uint32_t chainLimit, Visit&& visit) const {
    std::uint32_t candidate = head_[Hash(data + pos)];
    const std::uint8_t* here = data + pos;
    std::uint32_t best = 0;
    for (std::uint32_t steps = 0; candidate != kNone && steps < chainLimit; ++steps) {
      const std::uint32_t c = candidate;
      const std::uint32_t distance = pos - c;
      if (c < floor || distance > maxDistance || distance == 0) break;
      const std::uint8_t* there = data + c;
      // Only candidates that could beat the best so far are measured.
      if (best < maxLength && there[best] == here[best]) {
        std::uint32_t len = 0;
        while (len < maxLength && there[len] == here[len]) ++len;
        // A nearer candidate was at least as long; farther is never cheaper.
        if (len > best) {
          best = len;
          if (len >= 2 && !visit(distance, len)) return;
          // With a good match in hand, looking much farther rarely pays.
          if (len >= kGoodLength && chainLimit > 16) chainLimit /= 4;
        }
      }
      candidate = prev_[c & (kChainWindow - 1)];
    }
  }

  static constexpr std::uint32_t kNone = 0xFFFFFFFF;
  static constexpr std::uint32_t kGoodLength = 48;

  // Nearest earlier position with the same two bytes, or kNone.
  std::uint32_t LastPair(const std::uint8_t* data, std::uint32_t pos) const {
    return pairHead_[static_cast<std::uint32_t>(data[pos]) << 8 | data[pos + 1]];
  }
  void InsertPair(const std::uint8_t* data, std::uint32_t pos) {
    pairHead_[static_cast<std::uint32_t>(data[pos]) << 8 | data[pos + 1]] = pos;
  }

 private:
  static std::uint32_t Hash(const std::uint8_t* p) {
    const std::uint32_t v = static_cast<std::uint32_t>(p[0]) << 16 | static_cast<std::uint32_t>(p[1]) << 8 | p[2];
    return (v * 2654435761u) >> (32 - kHashBits);
  }

  std::vector<std::uint32_t> head_;
  std::vector<std::uint32_t> prev_;
  std::vector<std::uint32_t> pairHead_;
};

}  // namespace rarpack
