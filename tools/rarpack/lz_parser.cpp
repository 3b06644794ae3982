#include "tools/rarpack/lz_parser.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace rarpack {

namespace {

// Matches stay this far inside the window, so that readers whose window
// is exactly the announced dictionary never meet an edge case.
constexpr std::uint32_t kMaxDistance = rar::kWindowSize - 0x1000;
constexpr std::uint32_t kNiceLength = 258;
// Inside a match this long the candidates are looked for along a short
// chain, and the cheapest-path search weighs matches starting there only
// up to kInsideLengths and at their whole length: that keeps long runs
// fast, and still finds where a picture's runs change from one to the
// next (ending a run early for a recent distance or a literal).
constexpr std::uint32_t kLongMatch = 64;
constexpr std::uint32_t kInsideChainLimit = 4;
constexpr std::uint32_t kInsideLengths = 8;
// Passes of the cheapest-path search, each priced by the statistics of
// the path before; the cheapest path of all is kept.
constexpr int kPricePasses = 4;

}  // namespace

// Positions go in once and in order. Near the end of the history too few bytes remain: with a size
// of 10, position 8 enters only the pair table and position 9 neither.
void LzParser::InsertUpTo(std::uint32_t end) {
  const std::uint32_t size = static_cast<std::uint32_t>(history_.size());
  for (; inserted_ < end; ++inserted_) {
    if (inserted_ + 3 <= size) finder_.Insert(history_.data(), inserted_);
    if (inserted_ + 2 <= size) finder_.InsertPair(history_.data(), inserted_);
  }
}

std::uint32_t LzParser::CommonLength(const std::uint8_t* a, const std::uint8_t* b, std::uint32_t max) {
  // Eight bytes a step: inside long runs every position measures its
  // recent distances as far as the run goes.
  std::uint32_t n = 0;
  for (; n + 8 <= max; n += 8) {
    std::uint64_t x, y;
    std::memcpy(&x, a + n, 8);
    std::memcpy(&y, b + n, 8);
    if (x != y) return n + static_cast<std::uint32_t>(std::countr_zero(x ^ y)) / 8;
  }
  while (n < max && a[n] == b[n]) ++n;
  return n;
}

// The best single choice at pos by the lazy parser's rough costs, from
// the gathered candidates and the ring of `state`.
Choice LzParser::Search(std::uint32_t pos, std::uint32_t end, const LzState& state, const Candidates& at,
                        const std::vector<std::pair<std::uint32_t, std::uint32_t>>& found) const {
  Choice best;
  const std::uint32_t maxLength = std::min<std::uint32_t>(end - pos, 260);
  const std::uint8_t* d = history_.data();
  auto consider = [&](const Choice& c) {
    // The starting choice is a literal with gain 0, so a match must save bits to replace it, and a
    // tie keeps the one considered first.
    if (c.gain > best.gain) best = c;
  };
  if (maxLength < 2) return best;
  const std::uint32_t reach = pos - floor_;
  for (std::uint32_t j = 0; j < 4; ++j) {
    // Slot j = 0 is the most recent distance. With ringIndex 2 the slots are visited in the order
    // 1, 0, 3, 2, the mask wrapping the subtraction.
    const std::uint32_t distance = state.ring[(state.ringIndex - 1 - j) & 3];
    if (distance == 0 || distance > reach) continue;
    const std::uint32_t cap = std::min(maxLength, MaxOldDistanceMatch(distance));
    const std::uint32_t len = CommonLength(d + pos, d + pos - distance, cap);
    // A repeat carries neither length nor distance, so the whole last length must match again. It
    // is measured afresh because cap may have cut len below it. At 8 bits a literal, repeating 5
    // bytes gains 40 - 5 = 35.
    if (j == 0 && distance == state.lastDistance && state.lastLength >= 2 && state.lastLength <= maxLength &&
        CommonLength(d + pos, d + pos - distance, state.lastLength) == state.lastLength) {
      consider({Choice::kLast, state.lastLength, distance, 0, costs_.Gain(state.lastLength, CostModel::kRepeatLast)});
    }
    if (len >= MinOldDistanceMatch(distance)) {
      consider({Choice::kOld, len, distance, j, costs_.Gain(len, CostModel::OldDistance(j, len, distance))});
    }
  }
  for (std::uint32_t k = 0; k < at.count; ++k) {
    const auto [len, distance] = found[at.first + k];
    // The lengths a new match may have depend on its distance, so a long find is trimmed and one
    // too short for its distance is dropped.
    const std::uint32_t usable = std::min(len, MaxNewMatch(distance));
    if (usable >= MinNewMatch(distance)) {
      consider({Choice::kNew, usable, distance, 0, costs_.Gain(usable, CostModel::NewMatch(usable, distance))});
    }
  }
  if (at.pair != MatchFinder::kNone && at.pair >= floor_ && pos - at.pair <= 256) {
    const std::uint32_t distance = pos - at.pair;
    consider({Choice::kShort, 2, distance, 0, costs_.Gain(2, CostModel::Short(distance))});
  }
  return best;
}

void LzParser::Apply(const Choice& c, std::uint8_t byte, LzState& state, Segment& seg) {
  LzSymbol s;
  switch (c.kind) {
    case Choice::kLiteral: s = Literal(byte); break;
    case Choice::kNew: s = NewMatch(c.length, c.distance); break;
    case Choice::kOld: s = OldDistanceMatch(c.slot, c.length, c.distance); break;
    case Choice::kShort: s = ShortMatch(c.distance); break;
    case Choice::kLast: s = RepeatLastMatch(); break;
  }
  // Every match enters the state, even a repeated one, because later ring slots and repeats refer
  // to it. Literals leave the state alone.
  if (c.kind != Choice::kLiteral) state.Push(c.length, c.distance);
  seg.lz.push_back(s);
  AddSymbol(seg.histogram, s);
}

// Greedy coding of [start, end) with one step of lookahead: a match is
// put off by a literal when the next position offers a better one.
Segment LzParser::ParseLazy(std::uint32_t start, std::uint32_t end, const std::vector<Candidates>& at,
                            const std::vector<std::pair<std::uint32_t, std::uint32_t>>& found, LzState& state) {
  Segment seg;
  seg.bytes = end - start;
  seg.kind = BlockKind{false, 1};
  std::uint32_t pos = start;
  std::uint32_t longest = 0;
  while (pos < end) {
    const Choice cur = Search(pos, end, state, at[pos - start], found);
    if (cur.gain <= 0) {
      Apply(Choice{}, history_[pos], state, seg);
      ++pos;
      continue;
    }
    if (cur.length < kNiceLength && pos + 1 < end) {
      const Choice next = Search(pos + 1, end, state, at[pos + 1 - start], found);
      // Only the literal is settled here; the next round searches again, so a match can be put off
      // repeatedly. Gains of 10, 12 and 15 in a row give two literals before the third is taken,
      // if nothing better follows it. The state needs no change for the look ahead, as a literal
      // does not alter it.
      if (next.gain > cur.gain) {
        Apply(Choice{}, history_[pos], state, seg);
        ++pos;
        continue;
      }
    }
    Apply(cur, 0, state, seg);
    longest = std::max(longest, cur.distance);
    pos += cur.length;
  }
  longest_ = longest;
  return seg;
}

// LZ coding of [start, end) from `state`, which it advances. The match
// candidates of every position are gathered once; the lazy parse, and
// with optimal parsing forward passes that find the cheapest path, the
// first under the current prices and each next under the prices of the
// path before's statistics (each following the ring of recent distances
// its paths would leave), each code the segment, and the cheapest result
// wins.
Segment LzParser::Parse(std::uint32_t start, std::uint32_t end, LzState& state) {
  const std::uint32_t n = end - start;
  const std::uint8_t* d = history_.data();
  std::vector<Candidates> at(n);
  std::vector<std::pair<std::uint32_t, std::uint32_t>> found;
  std::uint32_t skipUntil = 0;
  for (std::uint32_t i = 0; i < n; ++i) {
    const std::uint32_t pos = start + i;
    const bool inside = i < skipUntil;
    at[i].insideLongMatch = inside;
    const std::uint32_t maxLength = std::min<std::uint32_t>(end - pos, 260);
    at[i].first = static_cast<std::uint32_t>(found.size());
    if (maxLength >= 3 && pos + 3 <= history_.size()) {
      finder_.ForEachCandidate(d, pos, floor_, kMaxDistance, maxLength, inside ? kInsideChainLimit : chainLimit_,
                               [&](std::uint32_t distance, std::uint32_t len) {
                                 found.push_back({len, distance});
                                 return len < kNiceLength;
                               });
    }
    at[i].count = static_cast<std::uint32_t>(found.size()) - at[i].first;
    if (maxLength >= 2) at[i].pair = finder_.LastPair(d, pos);
    InsertUpTo(pos + 1);
    // Inside a long match a better one rarely starts: look less hard
    // until after it, which keeps long repeats fast.
    if (!inside && at[i].count > 0 && found.back().first >= kLongMatch) skipUntil = i + found.back().first;
  }

  LzState bestState = state;
  Segment best = ParseLazy(start, end, at, found, bestState);
  best.Price();
  std::uint32_t bestLongest = longest_;
  if (!optimal_) {
    state = bestState;
    return best;
  }
  Prices p = prices_;
  for (int pass = 0; pass < kPricePasses; ++pass) {
    LzState trial = state;
    Segment seg = CheapestPath(start, end, at, found, p, trial);
    seg.Price();
    p = Prices::From(seg.lengths);
    if (seg.bits < best.bits) {
      best = std::move(seg);
      bestState = trial;
      bestLongest = longest_;
    }
  }
  state = bestState;
  longest_ = bestLongest;
  return best;
}

Segment LzParser::CheapestPath(std::uint32_t start, std::uint32_t end, const std::vector<Candidates>& at,
                               const std::vector<std::pair<std::uint32_t, std::uint32_t>>& found, const Prices& p,
                               LzState& state) {
  struct Node {
    std::uint32_t price = UINT32_MAX;
    std::uint32_t from = 0;
    Choice choice;
    std::uint32_t ring[4] = {};  // most recent first
    std::uint32_t lastLength = 0;
  };
  const std::uint32_t n = end - start;
  std::vector<Node> nodes(n + 1);
  nodes[0].price = 0;
  for (std::uint32_t j = 0; j < 4; ++j) nodes[0].ring[j] = state.ring[(state.ringIndex - 1 - j) & 3];
  nodes[0].lastLength = state.lastLength;

  const std::uint8_t* d = history_.data();
  for (std::uint32_t i = 0; i < n; ++i) {
    const std::uint32_t pos = start + i;
    const Node here = nodes[i];
    if (here.price == UINT32_MAX) continue;
    auto relax = [&](std::uint32_t length, Choice::Kind kind, std::uint32_t distance, std::uint32_t slot,
                     std::uint32_t cost) {
      Node& to = nodes[i + length];
      const std::uint32_t price = here.price + cost;
      if (price >= to.price) return;
      to.price = price;
      to.from = i;
      to.choice = {kind, length, distance, slot, 0};
      if (kind == Choice::kLiteral) {
        std::copy(here.ring, here.ring + 4, to.ring);
        to.lastLength = here.lastLength;
      } else {
        to.ring[0] = distance;
        std::copy(here.ring, here.ring + 3, to.ring + 1);
        to.lastLength = length;
      }
    };

    const std::uint32_t maxLength = std::min<std::uint32_t>(end - pos, 260);
    relax(1, Choice::kLiteral, 0, 0, p.main[d[pos]]);
    if (maxLength < 2) continue;
    // Matches longer than this are weighed only whole.
    const std::uint32_t every = at[i].insideLongMatch ? kInsideLengths : maxLength;
    const std::uint32_t reach = pos - floor_;
    for (std::uint32_t j = 0; j < 4; ++j) {
      const std::uint32_t distance = here.ring[j];
      if (distance == 0 || distance > reach) continue;
      const std::uint32_t cap = std::min(maxLength, MaxOldDistanceMatch(distance));
      const std::uint32_t len = CommonLength(d + pos, d + pos - distance, cap);
      if (j == 0 && here.lastLength >= 2 && here.lastLength <= maxLength &&
          CommonLength(d + pos, d + pos - distance, here.lastLength) == here.lastLength) {
        relax(here.lastLength, Choice::kLast, distance, 0, p.main[kRepeatLastMatch]);
      }
      for (std::uint32_t l = MinOldDistanceMatch(distance); l <= len; ++l) {
        if (l > every) l = len;
        relax(l, Choice::kOld, distance, j, p.OldDistance(j, l, distance));
      }
    }
    std::uint32_t covered = 0;
    for (std::uint32_t k = 0; k < at[i].count; ++k) {
      const auto [len, distance] = found[at[i].first + k];
      const std::uint32_t usable = std::min(len, MaxNewMatch(distance));
      for (std::uint32_t l = std::max(covered + 1, MinNewMatch(distance)); l <= usable; ++l) {
        if (l > every) l = usable;
        relax(l, Choice::kNew, distance, 0, p.NewMatch(l, distance));
      }
      covered = std::max(covered, usable);
    }
    const std::uint32_t pair = at[i].pair;
    if (pair != MatchFinder::kNone && pair >= floor_ && pos - pair <= 256) {
      relax(2, Choice::kShort, pos - pair, 0, p.Short(pos - pair));
    }
  }

  std::vector<Choice> path;
  for (std::uint32_t i = n; i > 0; i = nodes[i].from) path.push_back(nodes[i].choice);
  Segment seg;
  seg.bytes = n;
  seg.kind = BlockKind{false, 1};
  std::uint32_t pos = start;
  std::uint32_t longestDistance = 0;
  for (auto it = path.rbegin(); it != path.rend(); ++it) {
    Apply(*it, d[pos], state, seg);
    if (it->kind != Choice::kLiteral) longestDistance = std::max(longestDistance, it->distance);
    pos += it->kind == Choice::kLiteral ? 1 : it->length;
  }
  longest_ = longestDistance;
  return seg;
}

// Average literal cost of a coded segment, for the parser's next choices.
void LzParser::Learn(const Segment& seg) {
  const Lengths& lengths = seg.lengths;
  std::uint64_t bits = 0, count = 0;
  for (std::uint32_t s = 0; s < 256; ++s) {
    bits += static_cast<std::uint64_t>(seg.histogram[s]) * lengths[s];
    count += seg.histogram[s];
  }
  // With fewer than 64 literals the average says little and the old cost stays. Otherwise it is
  // rounded and held within 3 to 12: 100 literals in 650 bits give (650 + 50) / 100 = 7.
  if (count >= 64)
    costs_.literal = static_cast<std::uint32_t>(std::clamp<std::uint64_t>((bits + count / 2) / count, 3, 12));
  prices_ = Prices::From(lengths);
}

}  // namespace rarpack
