// The decoder's view of the packed bytes: an 8 KiB buffer read by bits,
// most significant bit first, refilled from the entry's packed input.
#pragma once

#include <cstdint>
#include <cstring>

#include "media/rar/packed_input.h"

namespace rar {

// A read position in the buffer. Hot loops keep a copy in registers and
// hand it back to the BitInput before anything else reads bits.
struct BitCursor {
  const std::uint8_t* buffer;
  std::uint32_t address;  // byte index of the current bit
  std::uint32_t bit;      // 0..7 within that byte

  // The 16 bits starting at the current bit.
  std::uint32_t Field() const {
    // Bytes address .. address + 2 hold the field; one load of four is
    // cheaper than three of one.
    std::uint32_t v;
    std::memcpy(&v, buffer + address, 4);
    return (__builtin_bswap32(v) >> (16 - bit)) & 0xFFFF;
  }

  void Skip(std::uint32_t n) {
    n += bit;
    address += n >> 3;
    bit = n & 7;
  }

  // An n-bit number, 1 <= n <= 16.
  std::uint32_t Read(std::uint32_t n) {
    const std::uint32_t v = Field() >> (16 - n);
    Skip(n);
    return v;
  }
};

class BitInput {
 public:
  static constexpr std::uint32_t kBufferSize = 8192;
  static constexpr std::uint32_t kKeptTail = 32;  // bytes carried over by a refill

  // Refill thresholds: past these addresses the next step could read
  // beyond the buffer, so the caller refills first.
  static constexpr std::uint32_t kDecodeLoopLimit = 8162;
  static constexpr std::uint32_t kTableStartLimit = 8167;
  static constexpr std::uint32_t kTableCodeLimit = 8187;

  void Start(PackedInput& input) {
    input_ = &input;
    emptyRefills_ = 0;
    address = 0;
    bit = 0;
    top = input.Read(buffer_, kBufferSize);
  }

  // Keeps the last 32 bytes at the front and reads more after them. When
  // the packed data are used up the old bytes stay and decoding goes on
  // over them; damage then shows in the entry's CRC.
  void Refill() {
    for (std::uint32_t i = 0; i < kKeptTail; ++i) buffer_[i] = buffer_[kBufferSize - kKeptTail + i];
    address &= kKeptTail - 1;
    const std::uint32_t read = input_->Read(buffer_ + kKeptTail, kBufferSize - kKeptTail);
    top = read > 0 ? kKeptTail + read : address;
    if (read == 0) ++emptyRefills_;
  }

  // A well-formed stream ends within the buffer it was last read into, so
  // it may meet one refill that finds nothing left. A second means the
  // decoder has gone a whole buffer past the end and is only cycling over
  // stale bytes, possibly without producing anything: time to stop.
  bool Overrun() const { return emptyRefills_ > 1; }

  BitCursor Cursor() const { return {buffer_, address, bit}; }
  void Resume(const BitCursor& c) {
    address = c.address;
    bit = c.bit;
  }

  std::uint32_t Field() const { return Cursor().Field(); }
  void Skip(std::uint32_t n) {
    BitCursor c = Cursor();
    c.Skip(n);
    Resume(c);
  }
  std::uint32_t Read(std::uint32_t n) {
    BitCursor c = Cursor();
    const std::uint32_t v = c.Read(n);
    Resume(c);
    return v;
  }

  std::uint32_t address = 0;  // byte index of the current bit
  std::uint32_t bit = 0;      // 0..7 within that byte
  std::uint32_t top = 0;      // valid bytes in the buffer

 private:
  PackedInput* input_ = nullptr;
  std::uint32_t emptyRefills_ = 0;
  // Spare bytes past the end so that Field() stays inside the object even
  // at the last address the thresholds allow.
  std::uint8_t buffer_[kBufferSize + 4] = {};
};

}  // namespace rar
