/*
 * Starts with empty chains and links each inserted position to the previous one of equal hash,
 * newest first.
 */
#include "tools/rarpack/match_finder.h"

#include <algorithm>

namespace rarpack {

MatchFinder::MatchFinder() : head_(1u << kHashBits, kNone), prev_(kChainWindow, kNone), pairHead_(1u << 16, kNone) {}

void MatchFinder::Insert(const std::uint8_t* data, std::uint32_t pos) {
  const std::uint32_t h = Hash(data + pos);
  prev_[pos & (kChainWindow - 1)] = head_[h];
  head_[h] = pos;
}

}  // namespace rarpack
