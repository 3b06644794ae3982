#include "tools/rarpack/rar20_packer.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "media/rar/audio_predictor.h"
#include "media/rar/rar20_format.h"
#include "tools/rarpack/bit_writer.h"
#include "tools/rarpack/huffman_code.h"
#include "tools/rarpack/lz_symbols.h"
#include "tools/rarpack/match_finder.h"
#include "tools/rarpack/table_set_writer.h"

namespace rarpack {

using namespace rar;

namespace {

// Matches stay this far inside the window, so that readers whose window
// is exactly the announced dictionary never meet an edge case.
constexpr std::uint32_t kMaxDistance = kWindowSize - 0x1000;
constexpr std::uint32_t kNiceLength = 258;
// The optimal parse takes a match this long without weighing what starts inside it.
constexpr std::uint32_t kLongMatch = 64;

// Offsets of the alphabets inside a table set (and a histogram laid out
// the same way).
constexpr std::uint32_t kDistanceAt = kLiteralLengthSymbols;
constexpr std::uint32_t kRepeatAt = kLiteralLengthSymbols + kDistanceSymbols;

using Lengths = std::array<std::uint8_t, kMaxTableSetSize>;
using Histogram = std::array<std::uint32_t, kMaxTableSetSize>;

struct BlockKind {
  bool audio = false;
  std::uint32_t channels = 1;
  bool operator==(const BlockKind&) const = default;
  std::uint32_t TableSetSize() const { return audio ? kAudioSymbols * channels : kLzTableSetSize; }
};

// The alphabets of a table set of this kind: (offset, symbol count).
template <typename Visit>
void ForEachAlphabet(const BlockKind& kind, Visit&& visit) {
  if (kind.audio) {
    for (std::uint32_t c = 0; c < kind.channels; ++c) visit(c * kAudioSymbols, kAudioSymbols);
  } else {
    visit(0u, kLiteralLengthSymbols);
    visit(kDistanceAt, kDistanceSymbols);
    visit(kRepeatAt, kRepeatLengthSymbols);
  }
}

Lengths LengthsFor(const BlockKind& kind, const Histogram& h) {
  Lengths lengths{};
  ForEachAlphabet(kind, [&](std::uint32_t at, std::uint32_t count) {
    BuildCodeLengths(h.data() + at, count, kMaxCodeLength, lengths.data() + at);
  });
  return lengths;
}

// Bits of a block coded with its own fresh table set.
std::uint64_t BlockBits(const BlockKind& kind, const Histogram& h) {
  const Lengths lengths = LengthsFor(kind, h);
  std::uint64_t bits = TableSetBits({kind.audio, kind.channels}, lengths.data(), kind.TableSetSize(), nullptr);
  ForEachAlphabet(kind, [&](std::uint32_t at, std::uint32_t count) {
    bits += CodedBits(h.data() + at, lengths.data() + at, count);
  });
  return bits;
}

void AddSymbol(Histogram& h, const LzSymbol& s) {
  ++h[s.symbol];
  if (s.second == LzSymbol::kDistance) ++h[kDistanceAt + s.secondSymbol];
  if (s.second == LzSymbol::kRepeatLength) ++h[kRepeatAt + s.secondSymbol];
}

// The decoder's LZ state that coding choices depend on.
struct LzState {
  std::uint32_t ring[4] = {};
  std::uint32_t ringIndex = 0;
  std::uint32_t lastLength = 0;
  std::uint32_t lastDistance = 0;

  void Push(std::uint32_t length, std::uint32_t distance) {
    ring[ringIndex & 3] = distance;
    ++ringIndex;
    lastLength = length;
    lastDistance = distance;
  }
};

// The decoder's audio state.
struct AudioCoder {
  AudioState predictor;
  std::uint32_t currentChannel = 0;
};

// A stretch of input decided on as a whole.
struct Segment {
  BlockKind kind;
  std::uint32_t startChannel = 0;  // audio: channel of the first byte
  std::uint32_t bytes = 0;
  std::vector<LzSymbol> lz;
  std::vector<std::uint8_t> deltas;
  Histogram histogram{};
};

// Consecutive segments of one kind that share a table set.
struct Run {
  BlockKind kind;
  std::uint32_t startChannel = 0;
  std::uint32_t bytes = 0;
  std::vector<const Segment*> segments;
  Histogram histogram{};
  std::uint64_t bits = 0;
};

// Rough bit costs the parser weighs its choices with.
struct CostModel {
  std::uint32_t literal = 8;

  std::int64_t Gain(std::uint32_t length, std::uint32_t cost) const {
    return static_cast<std::int64_t>(length) * literal - cost;
  }
  static std::uint32_t NewMatch(std::uint32_t length, std::uint32_t distance) {
    const std::uint32_t value = length - MinNewMatch(distance);
    return 8 + kLengthBits[LengthSlot(value)] + 5 + kDistanceBits[DistanceSlot(distance - 1)];
  }
  static std::uint32_t OldDistance(std::uint32_t slot, std::uint32_t length, std::uint32_t distance) {
    const std::uint32_t value = length - MinOldDistanceMatch(distance);
    return 6 + slot + 3 + kLengthBits[LengthSlot(value)];
  }
  static constexpr std::uint32_t kRepeatLast = 5;
  static std::uint32_t Short(std::uint32_t distance) { return 8 + kShortDistanceBits[ShortDistanceSlot(distance - 1)]; }
};

struct Choice {
  enum Kind { kLiteral, kNew, kOld, kShort, kLast };
  Kind kind = kLiteral;
  std::uint32_t length = 0;
  std::uint32_t distance = 0;
  std::uint32_t slot = 0;
  std::int64_t gain = 0;
};

// Bit prices of the LZ codes under a set of code lengths, for the
// optimal parse. Codes the lengths leave out get a price a little above
// the longest code.
struct Prices {
  std::uint32_t main[kLiteralLengthSymbols];
  std::uint32_t distance[kDistanceSymbols];
  std::uint32_t repeat[kRepeatLengthSymbols];

  static Prices From(const Lengths& lengths) {
    Prices p;
    auto price = [&](std::uint32_t at) { return lengths[at] != 0 ? lengths[at] : kMaxCodeLength + 2u; };
    for (std::uint32_t i = 0; i < kLiteralLengthSymbols; ++i) p.main[i] = price(i);
    for (std::uint32_t i = 0; i < kDistanceSymbols; ++i) p.distance[i] = price(kDistanceAt + i);
    for (std::uint32_t i = 0; i < kRepeatLengthSymbols; ++i) p.repeat[i] = price(kRepeatAt + i);
    return p;
  }

  // Before anything has been coded: the rough costs the lazy parser uses.
  static Prices Default() {
    Lengths lengths{};
    for (std::uint32_t i = 0; i < 256; ++i) lengths[i] = 8;
    for (std::uint32_t i = 256; i < kLiteralLengthSymbols; ++i) lengths[i] = 7;
    for (std::uint32_t i = 0; i < kDistanceSymbols; ++i) lengths[kDistanceAt + i] = 5;
    for (std::uint32_t i = 0; i < kRepeatLengthSymbols; ++i) lengths[kRepeatAt + i] = 3;
    return From(lengths);
  }

  std::uint32_t NewMatch(std::uint32_t length, std::uint32_t dist) const {
    const std::uint32_t k = LengthSlot(length - MinNewMatch(dist));
    const std::uint32_t d = DistanceSlot(dist - 1);
    return main[kFirstLengthSlot + k] + kLengthBits[k] + distance[d] + kDistanceBits[d];
  }
  std::uint32_t OldDistance(std::uint32_t slot, std::uint32_t length, std::uint32_t dist) const {
    const std::uint32_t r = LengthSlot(length - MinOldDistanceMatch(dist));
    return main[kFirstOldDistance + slot] + repeat[r] + kLengthBits[r];
  }
  std::uint32_t Short(std::uint32_t dist) const {
    const std::uint32_t k = ShortDistanceSlot(dist - 1);
    return main[kFirstShortDistance + k] + kShortDistanceBits[k];
  }
};

}  // namespace

struct Rar20Packer::Impl {
  explicit Impl(const PackSettings& s) : settings(s) {}

  PackSettings settings;
  std::vector<std::uint8_t> history;  // every byte fed, for matches
  MatchFinder finder;
  std::uint32_t inserted = 0;  // positions entered into the finder
  std::uint32_t floor = 0;     // first position of the current stream
  std::uint32_t longestDistance = 0;

  LzState lz;
  AudioCoder audio;
  CostModel costs;
  // The decoder's previous lengths: the current tables.
  Lengths current{};
  BlockKind currentKind;
  bool haveTables = false;

  void ResetStream() {
    floor = static_cast<std::uint32_t>(history.size());
    longestDistance = 0;
    lz = LzState{};
    audio = AudioCoder{};
    current.fill(0);
    haveTables = false;
    costs = CostModel{};
    prices = Prices::Default();
  }

  void InsertUpTo(std::uint32_t end) {
    const std::uint32_t size = static_cast<std::uint32_t>(history.size());
    for (; inserted < end; ++inserted) {
      if (inserted + 3 <= size) finder.Insert(history.data(), inserted);
      if (inserted + 2 <= size) finder.InsertPair(history.data(), inserted);
    }
  }

  static std::uint32_t CommonLength(const std::uint8_t* a, const std::uint8_t* b, std::uint32_t max) {
    std::uint32_t n = 0;
    while (n < max && a[n] == b[n]) ++n;
    return n;
  }

  // New-match candidates of one position: (length, distance), growing lengths.
  struct Candidates {
    std::uint32_t first = 0, count = 0;  // in `found`
    std::uint32_t pair = MatchFinder::kNone;
    bool insideLongMatch = false;
  };

  // The best single choice at pos by the lazy parser's rough costs, from
  // the gathered candidates and the ring of `state`.
  Choice Search(std::uint32_t pos, std::uint32_t end, const LzState& state, const Candidates& at,
                const std::vector<std::pair<std::uint32_t, std::uint32_t>>& found) const {
    Choice best;
    const std::uint32_t maxLength = std::min<std::uint32_t>(end - pos, 260);
    const std::uint8_t* d = history.data();
    auto consider = [&](const Choice& c) {
      if (c.gain > best.gain) best = c;
    };
    if (maxLength < 2) return best;
    const std::uint32_t reach = pos - floor;
    for (std::uint32_t j = 0; j < 4; ++j) {
      const std::uint32_t distance = state.ring[(state.ringIndex - 1 - j) & 3];
      if (distance == 0 || distance > reach) continue;
      const std::uint32_t cap = std::min(maxLength, MaxOldDistanceMatch(distance));
      const std::uint32_t len = CommonLength(d + pos, d + pos - distance, cap);
      if (j == 0 && distance == state.lastDistance && state.lastLength >= 2 && state.lastLength <= maxLength &&
          CommonLength(d + pos, d + pos - distance, state.lastLength) == state.lastLength) {
        consider({Choice::kLast, state.lastLength, distance, 0, costs.Gain(state.lastLength, CostModel::kRepeatLast)});
      }
      if (len >= MinOldDistanceMatch(distance)) {
        consider({Choice::kOld, len, distance, j, costs.Gain(len, CostModel::OldDistance(j, len, distance))});
      }
    }
    for (std::uint32_t k = 0; k < at.count; ++k) {
      const auto [len, distance] = found[at.first + k];
      const std::uint32_t usable = std::min(len, MaxNewMatch(distance));
      if (usable >= MinNewMatch(distance)) {
        consider({Choice::kNew, usable, distance, 0, costs.Gain(usable, CostModel::NewMatch(usable, distance))});
      }
    }
    if (at.pair != MatchFinder::kNone && at.pair >= floor && pos - at.pair <= 256) {
      const std::uint32_t distance = pos - at.pair;
      consider({Choice::kShort, 2, distance, 0, costs.Gain(2, CostModel::Short(distance))});
    }
    return best;
  }

  static void Apply(const Choice& c, std::uint8_t byte, LzState& state, Segment& seg) {
    LzSymbol s;
    switch (c.kind) {
      case Choice::kLiteral:
        s = Literal(byte);
        break;
      case Choice::kNew:
        s = NewMatch(c.length, c.distance);
        break;
      case Choice::kOld:
        s = OldDistanceMatch(c.slot, c.length, c.distance);
        break;
      case Choice::kShort:
        s = ShortMatch(c.distance);
        break;
      case Choice::kLast:
        s = RepeatLastMatch();
        break;
    }
    if (c.kind != Choice::kLiteral) state.Push(c.length, c.distance);
    seg.lz.push_back(s);
    AddSymbol(seg.histogram, s);
  }

  // Greedy coding of [start, end) with one step of lookahead: a match is
  // put off by a literal when the next position offers a better one.
  Segment ParseLazy(std::uint32_t start, std::uint32_t end, const std::vector<Candidates>& at,
                    const std::vector<std::pair<std::uint32_t, std::uint32_t>>& found, LzState& state) {
    Segment seg;
    seg.bytes = end - start;
    seg.kind = BlockKind{false, 1};
    std::uint32_t pos = start;
    std::uint32_t longest = 0;
    while (pos < end) {
      const Choice cur = Search(pos, end, state, at[pos - start], found);
      if (cur.gain <= 0) {
        Apply(Choice{}, history[pos], state, seg);
        ++pos;
        continue;
      }
      if (cur.length < kNiceLength && pos + 1 < end) {
        const Choice next = Search(pos + 1, end, state, at[pos + 1 - start], found);
        if (next.gain > cur.gain) {
          Apply(Choice{}, history[pos], state, seg);
          ++pos;
          continue;
        }
      }
      Apply(cur, 0, state, seg);
      longest = std::max(longest, cur.distance);
      pos += cur.length;
    }
    lastLongest = longest;
    return seg;
  }
  std::uint32_t lastLongest = 0;

  // Code lengths of the last LZ segment, the prices the next optimal
  // parse works with.
  Prices prices = Prices::Default();

  // LZ coding of [start, end) from `state`, which it advances. The match
  // candidates of every position are gathered once; the lazy parse, and
  // with optimal parsing a forward pass that finds the cheapest path under
  // the current prices (following the ring of recent distances each path
  // would leave) and another under the prices of that path's statistics,
  // each code the segment, and the cheapest result wins.
  Segment ParseLz(std::uint32_t start, std::uint32_t end, LzState& state) {
    const std::uint32_t n = end - start;
    const std::uint8_t* d = history.data();
    std::vector<Candidates> at(n);
    std::vector<std::pair<std::uint32_t, std::uint32_t>> found;
    std::uint32_t skipUntil = 0;
    for (std::uint32_t i = 0; i < n; ++i) {
      const std::uint32_t pos = start + i;
      if (i < skipUntil) {
        at[i].insideLongMatch = true;
        InsertUpTo(pos + 1);
        continue;
      }
      const std::uint32_t maxLength = std::min<std::uint32_t>(end - pos, 260);
      at[i].first = static_cast<std::uint32_t>(found.size());
      if (maxLength >= 3 && pos + 3 <= history.size()) {
        finder.ForEachCandidate(d, pos, floor, kMaxDistance, maxLength, settings.chainLimit,
                                [&](std::uint32_t distance, std::uint32_t len) {
                                  found.push_back({len, distance});
                                  return len < kNiceLength;
                                });
      }
      at[i].count = static_cast<std::uint32_t>(found.size()) - at[i].first;
      if (maxLength >= 2) at[i].pair = finder.LastPair(d, pos);
      InsertUpTo(pos + 1);
      // Inside a long match nothing better is likely to start: take it
      // and look again after it, which keeps long repeats fast.
      if (at[i].count > 0 && found.back().first >= kLongMatch) skipUntil = i + found.back().first;
    }

    LzState bestState = state;
    Segment best = ParseLazy(start, end, at, found, bestState);
    std::uint32_t bestLongest = lastLongest;
    if (!settings.optimalParsing) {
      state = bestState;
      return best;
    }
    std::uint64_t bestBits = BlockBits(best.kind, best.histogram);
    Prices p = prices;
    for (int pass = 0; pass < 2; ++pass) {
      LzState trial = state;
      Segment seg = CheapestPath(start, end, at, found, p, trial);
      const std::uint64_t bits = BlockBits(seg.kind, seg.histogram);
      p = Prices::From(LengthsFor(seg.kind, seg.histogram));
      if (bits < bestBits) {
        bestBits = bits;
        best = std::move(seg);
        bestState = trial;
        bestLongest = lastLongest;
      }
    }
    state = bestState;
    lastLongest = bestLongest;
    return best;
  }

  Segment CheapestPath(std::uint32_t start, std::uint32_t end, const std::vector<Candidates>& at,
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

    const std::uint8_t* d = history.data();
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
      // Inside a long match only the match itself goes on.
      if (!at[i].insideLongMatch || i + 1 == n || nodes[i + 1].price == UINT32_MAX) {
        relax(1, Choice::kLiteral, 0, 0, p.main[d[pos]]);
      }
      if (maxLength < 2 || at[i].insideLongMatch) continue;
      const std::uint32_t reach = pos - floor;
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
          relax(l, Choice::kOld, distance, j, p.OldDistance(j, l, distance));
        }
      }
      std::uint32_t covered = 0;
      for (std::uint32_t k = 0; k < at[i].count; ++k) {
        const auto [len, distance] = found[at[i].first + k];
        const std::uint32_t usable = std::min(len, MaxNewMatch(distance));
        for (std::uint32_t l = std::max(covered + 1, MinNewMatch(distance)); l <= usable; ++l) {
          relax(l, Choice::kNew, distance, 0, p.NewMatch(l, distance));
        }
        covered = std::max(covered, usable);
      }
      const std::uint32_t pair = at[i].pair;
      if (pair != MatchFinder::kNone && pair >= floor && pos - pair <= 256) {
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
    lastLongest = longestDistance;
    return seg;
  }

  // Audio coding of [start, end) with `channels`, from `coder`, which it advances.
  Segment ParseAudio(std::uint32_t start, std::uint32_t end, std::uint32_t channels, AudioCoder& coder) const {
    Segment seg;
    seg.kind = BlockKind{true, channels};
    seg.bytes = end - start;
    if (coder.currentChannel >= channels) coder.currentChannel = 0;
    seg.startChannel = coder.currentChannel;
    seg.deltas.resize(end - start);
    std::uint32_t c = coder.currentChannel;
    for (std::uint32_t i = start; i < end; ++i) {
      const std::int32_t p = coder.predictor.BeginSample(c);
      const std::uint32_t s = AudioState::DistanceFor(p, history[i]);
      coder.predictor.EndSample(c, p, s);
      seg.deltas[i - start] = static_cast<std::uint8_t>(s);
      ++seg.histogram[c * kAudioSymbols + s];
      if (++c == channels) c = 0;
    }
    coder.currentChannel = c;
    return seg;
  }

  // Average literal cost of a coded segment, for the parser's next choices.
  void LearnCosts(const Segment& seg) {
    const Lengths lengths = LengthsFor(seg.kind, seg.histogram);
    std::uint64_t bits = 0, count = 0;
    for (std::uint32_t s = 0; s < 256; ++s) {
      bits += static_cast<std::uint64_t>(seg.histogram[s]) * lengths[s];
      count += seg.histogram[s];
    }
    if (count >= 64) costs.literal = static_cast<std::uint32_t>(std::clamp<std::uint64_t>((bits + count / 2) / count, 3, 12));
    prices = Prices::From(lengths);
  }

  std::vector<Segment> Decide(std::uint32_t start, std::uint32_t end) {
    std::vector<Segment> segments;
    for (std::uint32_t s = start; s < end; s += settings.segmentSize) {
      const std::uint32_t e = std::min(end, s + settings.segmentSize);
      LzState lzTrial = lz;
      Segment best = ParseLz(s, e, lzTrial);
      const std::uint32_t longest = lastLongest;
      std::uint64_t bestBits = BlockBits(best.kind, best.histogram);
      AudioCoder bestAudio = audio;
      bool audioWins = false;
      // Audio costs at least a bit a byte; skip the trials where LZ does better.
      if (settings.tryAudio && bestBits > (e - s)) {
        for (std::uint32_t channels = 1; channels <= kMaxAudioChannels; ++channels) {
          AudioCoder trial = audio;
          Segment seg = ParseAudio(s, e, channels, trial);
          const std::uint64_t bits = BlockBits(seg.kind, seg.histogram);
          if (bits < bestBits) {
            bestBits = bits;
            best = std::move(seg);
            bestAudio = trial;
            audioWins = true;
          }
        }
      }
      if (audioWins) {
        audio = bestAudio;
      } else {
        lz = lzTrial;
        longestDistance = std::max(longestDistance, longest);
        LearnCosts(best);
      }
      segments.push_back(std::move(best));
    }
    return segments;
  }

  std::vector<Run> Group(const std::vector<Segment>& segments) const {
    std::vector<Run> runs;
    for (const Segment& seg : segments) {
      if (!runs.empty() && runs.back().kind == seg.kind) {
        Run& last = runs.back();
        Histogram merged = last.histogram;
        for (std::uint32_t i = 0; i < kMaxTableSetSize; ++i) merged[i] += seg.histogram[i];
        const std::uint64_t mergedBits = BlockBits(seg.kind, merged);
        if (mergedBits <= last.bits + BlockBits(seg.kind, seg.histogram)) {
          last.histogram = merged;
          last.bits = mergedBits;
          last.bytes += seg.bytes;
          last.segments.push_back(&seg);
          continue;
        }
      }
      Run run;
      run.kind = seg.kind;
      run.startChannel = seg.startChannel;
      run.bytes = seg.bytes;
      run.segments.push_back(&seg);
      run.histogram = seg.histogram;
      run.bits = BlockBits(seg.kind, seg.histogram);
      runs.push_back(std::move(run));
    }
    return runs;
  }

  // The code the current tables give the table-switch symbol.
  void WriteSwitch(BitWriter& out) const {
    const std::uint32_t at = currentKind.audio ? audio.currentChannel * kAudioSymbols : 0;
    const std::uint32_t count = currentKind.audio ? kAudioSymbols : kLiteralLengthSymbols;
    const std::uint32_t symbol = currentKind.audio ? kAudioTableSwitch : kLzTableSwitch;
    std::uint16_t codes[kMaxSymbols];
    AssignCodes(current.data() + at, count, codes);
    out.Write(codes[symbol], current[at + symbol]);
  }

  void Emit(BitWriter& out, std::vector<Run>& runs, bool continueStream) {
    // Every run but the last ends with a switch to the next; in a solid
    // archive the last one too, for the entry that follows.
    std::uint32_t channel = audio.currentChannel;  // as the decoder will have it
    for (std::size_t i = 0; i < runs.size(); ++i) {
      Run& run = runs[i];
      if (run.kind.audio) {
        if (channel >= run.kind.channels) channel = 0;
        channel = (channel + run.bytes) % run.kind.channels;
      }
      if (i + 1 < runs.size() || settings.solid) {
        if (run.kind.audio) {
          ++run.histogram[channel * kAudioSymbols + kAudioTableSwitch];
        } else {
          ++run.histogram[kLzTableSwitch];
        }
      }
    }

    for (std::size_t i = 0; i < runs.size(); ++i) {
      const Run& run = runs[i];
      if (i > 0 || continueStream) WriteSwitch(out);
      const Lengths lengths = LengthsFor(run.kind, run.histogram);
      const std::uint32_t size = run.kind.TableSetSize();
      const bool sameKind = haveTables && currentKind == run.kind;
      WriteTableSet(out, {run.kind.audio, run.kind.channels}, lengths.data(), size,
                    sameKind ? current.data() : nullptr);
      current = lengths;
      std::fill(current.begin() + size, current.end(), 0);
      currentKind = run.kind;
      haveTables = true;
      if (run.kind.audio && audio.currentChannel >= run.kind.channels) audio.currentChannel = 0;

      std::uint16_t codes[kMaxTableSetSize];
      ForEachAlphabet(run.kind, [&](std::uint32_t at, std::uint32_t count) {
        AssignCodes(lengths.data() + at, count, codes + at);
      });
      for (const Segment* seg : run.segments) {
        if (run.kind.audio) {
          std::uint32_t c = audio.currentChannel;
          for (std::uint8_t s : seg->deltas) {
            const std::uint32_t at = c * kAudioSymbols + s;
            out.Write(codes[at], lengths[at]);
            if (++c == run.kind.channels) c = 0;
          }
          audio.currentChannel = c;
          continue;
        }
        for (const LzSymbol& s : seg->lz) {
          out.Write(codes[s.symbol], lengths[s.symbol]);
          out.Write(s.extra1, s.extra1Bits);
          if (s.second != LzSymbol::kNone) {
            const std::uint32_t at = (s.second == LzSymbol::kDistance ? kDistanceAt : kRepeatAt) + s.secondSymbol;
            out.Write(codes[at], lengths[at]);
          }
          // Distance extra bits may be 16 wide; BitWriter takes up to 24.
          out.Write(s.extra2, s.extra2Bits);
        }
      }
    }
  }

  std::vector<std::uint8_t> Pack(const std::uint8_t* data, std::uint32_t size, bool continueStream) {
    if (!continueStream) ResetStream();
    const std::uint32_t start = static_cast<std::uint32_t>(history.size());
    history.insert(history.end(), data, data + size);
    if (!continueStream) inserted = start;
    // The audio trials ran against the committed state; Emit replays the
    // channel rotation, so it starts from the state before the entry.
    const std::uint32_t channelBefore = audio.currentChannel;
    std::vector<Segment> segments = Decide(start, start + size);
    audio.currentChannel = channelBefore;
    std::vector<Run> runs = Group(segments);
    BitWriter out;
    if (size > 0) Emit(out, runs, continueStream);
    out.Flush();
    // Readers that look ahead by up to 16 bits want bytes after the last
    // code; two do, and they are too few to be taken for one more code.
    out.Write(0, 16);
    return std::move(out.bytes());
  }
};

Rar20Packer::Rar20Packer(const PackSettings& settings) : impl_(std::make_unique<Impl>(settings)) {}
Rar20Packer::~Rar20Packer() = default;

std::vector<std::uint8_t> Rar20Packer::Pack(const std::uint8_t* data, std::uint32_t size, bool continueStream) {
  return impl_->Pack(data, size, continueStream);
}

std::uint32_t Rar20Packer::longestDistance() const { return impl_->longestDistance; }

}  // namespace rarpack
