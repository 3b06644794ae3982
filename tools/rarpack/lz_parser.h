// LZ parsing of the packer's segments: the match candidates of every
// position, a lazy parse and a search for the cheapest path, priced by
// the codes of the segment before.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/rarpack/lz_costs.h"
#include "tools/rarpack/match_finder.h"
#include "tools/rarpack/packer_blocks.h"

namespace rarpack {

class LzParser {
 public:
  // `history` holds every byte fed to the packer; positions index it.
  LzParser(const std::vector<std::uint8_t>& history, std::uint32_t chainLimit, bool optimal)
      : history_(history), chainLimit_(chainLimit), optimal_(optimal) {}

  // A stream that starts afresh at `floor`: no match reaches before it.
  void StartStream(std::uint32_t floor) {
    floor_ = floor;
    inserted_ = floor;
    costs_ = CostModel{};
    prices_ = Prices::Default();
  }

  // LZ coding of [start, end) from `state`, which it advances. Segments
  // come in order; every position is entered into the match finder once.
  // The segment comes priced (its lengths and bits filled in).
  Segment Parse(std::uint32_t start, std::uint32_t end, LzState& state);

  // The farthest distance the last Parse used.
  std::uint32_t longestDistance() const { return longest_; }

  // Takes the costs for the next segments from a segment that was kept.
  void Learn(const Segment& seg);

 private:
  // New-match candidates of one position: (length, distance), growing lengths.
  struct Candidates {
    std::uint32_t first = 0, count = 0;  // in `found`
    std::uint32_t pair = MatchFinder::kNone;
    bool insideLongMatch = false;
  };

  void InsertUpTo(std::uint32_t end);
  static std::uint32_t CommonLength(const std::uint8_t* a, const std::uint8_t* b, std::uint32_t max);
  Choice Search(std::uint32_t pos, std::uint32_t end, const LzState& state, const Candidates& at,
                const std::vector<std::pair<std::uint32_t, std::uint32_t>>& found) const;
  static void Apply(const Choice& c, std::uint8_t byte, LzState& state, Segment& seg);
  Segment ParseLazy(std::uint32_t start, std::uint32_t end, const std::vector<Candidates>& at,
                    const std::vector<std::pair<std::uint32_t, std::uint32_t>>& found, LzState& state);
  Segment CheapestPath(std::uint32_t start, std::uint32_t end, const std::vector<Candidates>& at,
                       const std::vector<std::pair<std::uint32_t, std::uint32_t>>& found, const Prices& p,
                       LzState& state);

  const std::vector<std::uint8_t>& history_;
  const std::uint32_t chainLimit_;
  const bool optimal_;
  MatchFinder finder_;
  std::uint32_t inserted_ = 0;  // positions entered into the finder
  std::uint32_t floor_ = 0;     // first position of the current stream
  std::uint32_t longest_ = 0;
  CostModel costs_;
  // Code lengths of the last LZ segment kept, the prices the next
  // cheapest-path search works with.
  Prices prices_ = Prices::Default();
};

}  // namespace rarpack
