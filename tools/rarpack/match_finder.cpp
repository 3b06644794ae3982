#include "tools/rarpack/match_finder.h"

#include <algorithm>

namespace rarpack {

MatchFinder::MatchFinder() : head_(1u << kHashBits, -1), prev_(kChainWindow, -1), pairHead_(1u << 16, -1) {}

void MatchFinder::Reset() {
  std::fill(head_.begin(), head_.end(), -1);
  std::fill(prev_.begin(), prev_.end(), -1);
  std::fill(pairHead_.begin(), pairHead_.end(), -1);
}

void MatchFinder::Insert(const std::uint8_t* data, std::uint32_t pos) {
  const std::uint32_t h = Hash(data + pos);
  prev_[pos & (kChainWindow - 1)] = head_[h];
  head_[h] = pos;
}

}  // namespace rarpack
