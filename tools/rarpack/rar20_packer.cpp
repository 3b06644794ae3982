#include "tools/rarpack/rar20_packer.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "media/rar/audio_predictor.h"
#include "media/rar/rar20_format.h"
#include "tools/rarpack/bit_writer.h"
#include "tools/rarpack/huffman_code.h"
#include "tools/rarpack/lz_parser.h"
#include "tools/rarpack/lz_symbols.h"
#include "tools/rarpack/packer_blocks.h"
#include "tools/rarpack/table_set_writer.h"

namespace rarpack {

using namespace rar;

struct Rar20Packer::Impl {
  explicit Impl(const PackSettings& s) : settings(s), parser(history, s.chainLimit, s.optimalParsing) {}

  PackSettings settings;
  std::vector<std::uint8_t> history;  // every byte fed, for matches
  LzParser parser;
  std::uint32_t longestDistance = 0;

  LzState lz;
  AudioCoder audio;
  // The decoder's previous lengths: the current tables.
  Lengths current{};
  BlockKind currentKind;
  bool haveTables = false;

  void ResetStream() {
    parser.StartStream(static_cast<std::uint32_t>(history.size()));
    longestDistance = 0;
    lz = LzState{};
    audio = AudioCoder{};
    current.fill(0);
    haveTables = false;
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
    seg.Price();
    return seg;
  }

  std::vector<Segment> Decide(std::uint32_t start, std::uint32_t end) {
    std::vector<Segment> segments;
    for (std::uint32_t s = start; s < end; s += settings.segmentSize) {
      const std::uint32_t e = std::min(end, s + settings.segmentSize);
      LzState lzTrial = lz;
      Segment best = parser.Parse(s, e, lzTrial);
      const std::uint32_t longest = parser.longestDistance();
      std::uint64_t bestBits = best.bits;
      AudioCoder bestAudio = audio;
      bool audioWins = false;
      // Audio costs at least a bit a byte; skip the trials where LZ does better.
      if (settings.tryAudio && bestBits > (e - s)) {
        for (std::uint32_t channels = 1; channels <= kMaxAudioChannels; ++channels) {
          AudioCoder trial = audio;
          Segment seg = ParseAudio(s, e, channels, trial);
          const std::uint64_t bits = seg.bits;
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
        parser.Learn(best);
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
        if (mergedBits <= last.bits + seg.bits) {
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
      run.bits = seg.bits;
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
    // The audio trials ran against the committed state; Emit replays the
    // channel rotation, so it starts from the state before the entry.
    const std::uint32_t channelBefore = audio.currentChannel;
    std::vector<Segment> segments = Decide(start, start + size);
    audio.currentChannel = channelBefore;
    std::vector<Run> runs = Group(segments);
    // A fresh entry always begins with a table set, which the decoder reads
    // even when the entry holds no bytes; in a solid stream those tables
    // must give the next entry its table switch.
    if (runs.empty() && !continueStream) runs.emplace_back();
    BitWriter out;
    if (!runs.empty()) Emit(out, runs, continueStream);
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
