// Decompressor of RAR 2.0 entries (unpack versions 13 to 20): LZ77 with
// Huffman-coded literals, lengths and distances over a 1 MiB window, a
// ring of the four last distances, and audio blocks of one to four
// interleaved channels with adaptive prediction. Tables may change in
// mid-stream and may be coded as differences to the previous set.
#pragma once

#include <cstdint>

#include "media/rar/audio_predictor.h"
#include "media/rar/bit_input.h"
#include "media/rar/huffman_decode_table.h"
#include "media/rar/packed_input.h"
#include "media/rar/rar20_format.h"

namespace rar {

// Where one entry's bytes come from and go to.
struct UnpackJob {
  PackedInput* input = nullptr;  // positioned at the entry's packed data
  DWORD unpackedSize = 0;
  // The 1 MiB window, owned by the caller; a solid entry finds in it what
  // the entry before left. Its contents need no clearing: the unpacker
  // only reads what it has written, and zeros before that.
  BYTE* window = nullptr;
  // The wanted entry's buffer of unpackedSize bytes, or null for an entry
  // that is only passed through to build up the state of a solid archive.
  BYTE* output = nullptr;
  DWORD* outputSize = nullptr;  // grows by every byte copied to output
};

class Rar20Unpacker {
 public:
  // Decompresses one entry. A solid entry (header flag 0x0010) continues
  // with the window, tables, distances and audio state of the one before;
  // any other starts afresh and reads its tables first. Never fails by
  // itself: damaged data end in a short or wrong output, which the
  // caller's CRC check catches.
  void Unpack(const UnpackJob& job, bool solid);

  // What the streams decoded so far contained, for tests and measurements.
  struct Counts {
    std::uint32_t tableSets = 0;
    std::uint32_t differenceSets = 0;  // of those, coded as differences
    std::uint32_t audioSets = 0;       // of those, for audio blocks
    std::uint32_t flushes = 0;         // copies from the window to the output
  };
  const Counts& counts() const { return counts_; }

 private:
  void Reset();
  void ReadTables();
  void DecodeLoop();
  // Copies a match to window position `to` and answers the position after it.
  std::uint32_t CopyMatch(std::uint32_t to, std::uint32_t length, std::uint32_t distance);
  // Enters a match's distance and length as the last ones.
  void NoteMatch(std::uint32_t length, std::uint32_t distance);
  void Flush();

  UnpackJob job_;
  BitInput bits_;

  std::uint32_t unpackPosition_ = 0;
  std::uint32_t writePosition_ = 0;
  std::int64_t remaining_ = 0;

  HuffmanDecodeTable literals_;
  HuffmanDecodeTable distances_;
  HuffmanDecodeTable repeatLengths_;
  HuffmanDecodeTable bitLengths_;
  HuffmanDecodeTable audio_[kMaxAudioChannels];
  std::uint8_t previousLengths_[kMaxTableSetSize] = {};

  std::uint32_t oldDistances_[4] = {};
  std::uint32_t oldDistanceIndex_ = 0;
  std::uint32_t lastLength_ = 0;
  std::uint32_t lastDistance_ = 0;

  bool audioBlock_ = false;
  std::uint32_t channels_ = 1;
  std::uint32_t currentChannel_ = 0;
  AudioState audioState_;
  Counts counts_;
  bool wrapped_ = false;  // the stream has gone round the window once
};

}  // namespace rar
