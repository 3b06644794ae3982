// The RAR 2.0 compressor: LZ77 over a 1 MiB window with hash chains and
// lazy parsing, audio blocks where prediction codes a stretch better, and
// a new table set wherever the statistics have drifted enough to pay for
// it, difference-coded when that is smaller.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace rarpack {

struct PackSettings {
  std::uint32_t chainLimit = 128;     // hash-chain candidates looked at per position
  std::uint32_t segmentSize = 16384;  // bytes decided on together (LZ or audio, tables)
  bool tryAudio = true;
  // Weighs every way of coding a segment by its bit cost (slower, smaller);
  // otherwise matches are chosen greedily with one step of lookahead.
  bool optimalParsing = true;
  // Solid archives end every entry ready for a table switch, with which
  // the next entry begins.
  bool solid = false;
};

class Rar20Packer {
 public:
  explicit Rar20Packer(const PackSettings& settings = {});
  ~Rar20Packer();

  // Packs the next entry. `continueStream` (a solid entry, header flag
  // 0x0010) goes on from the decoder state the previous entry left; the
  // first entry and every other start afresh.
  std::vector<std::uint8_t> Pack(const std::uint8_t* data, std::uint32_t size, bool continueStream);

  // The farthest match distance used since the last entry that started
  // afresh: what the entry's (or the solid stream's) dictionary must cover.
  std::uint32_t longestDistance() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace rarpack
