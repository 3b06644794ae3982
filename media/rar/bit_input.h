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

// The same read position with the next 56 to 63 bits held in a register,
// for the decode loop: one refill at the top of each step gives enough
// bits for a whole match (at most 15 + 5 + 15 + 16 = 51) without touching
// memory again. A refill loads the 8 bytes at the first one not yet held,
// so it reads at most 16 bytes past the read position.
struct BitRegister {
  const std::uint8_t* buffer;
  std::uint32_t next;   // byte index of the first byte not yet in `held`
  std::uint32_t count;  // valid bits at the top of `held`
  // Left-aligned; below the valid bits it holds the bytes that follow
  // (or zeros), exactly what the next refill puts there again.
  std::uint64_t held;

  explicit BitRegister(const BitCursor& c) : buffer(c.buffer), next(c.address), count(0), held(0) {
    Refill();
    Skip(c.bit);
  }

  BitCursor Cursor() const {
    const std::uint32_t position = next * 8 - count;
    return {buffer, position >> 3, position & 7};
  }

  // Tops the register up to 56..63 valid bits.
  void Refill() {
    std::uint64_t v;
    std::memcpy(&v, buffer + next, 8);
    held |= __builtin_bswap64(v) >> count;
    next += (63 - count) >> 3;
    count |= 56;
  }

  std::uint32_t Field() const { return static_cast<std::uint32_t>(held >> 48); }
  void Skip(std::uint32_t n) {
    held <<= n;
    count -= n;
  }
  // An n-bit number, 1 <= n <= 16.
  std::uint32_t Read(std::uint32_t n) {
    const std::uint32_t v = static_cast<std::uint32_t>(held >> (64 - n));
    Skip(n);
    return v;
  }
  // The same for 0 <= n <= 16, without a branch for the empty field (the
  // two shifts never reach 64).
  std::uint32_t ReadOrZero(std::uint32_t n) {
    const std::uint32_t v = static_cast<std::uint32_t>((held >> 1) >> (63 - n));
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
  // Spare bytes past the end so that reads stay inside the object even at
  // the last address the thresholds allow: Field() reads 4 bytes there, a
  // BitRegister made there 8 (ReadTables may stop a few bytes short of the
  // end), one in the decode loop no more than kDecodeLoopLimit + 16.
  std::uint8_t buffer_[kBufferSize + 16] = {};
};

}  // namespace rar
