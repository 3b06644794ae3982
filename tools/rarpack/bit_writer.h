// Bits written most significant first, as the decoder's bit reader takes them.
#pragma once

#include <cstdint>
#include <vector>

namespace rarpack {

class BitWriter {
 public:
  // Appends the low `bits` bits of value (bits <= 24).
  void Write(std::uint32_t value, std::uint32_t bits) {
    if (bits == 0) return;
    accumulator_ = (accumulator_ << bits) | (value & ((1u << bits) - 1));
    pending_ += bits;
    while (pending_ >= 8) {
      pending_ -= 8;
      bytes_.push_back(static_cast<std::uint8_t>(accumulator_ >> pending_));
    }
  }

  // Pads the last byte with zero bits.
  void Flush() {
    if (pending_ > 0) {
      bytes_.push_back(static_cast<std::uint8_t>(accumulator_ << (8 - pending_)));
      pending_ = 0;
    }
    accumulator_ = 0;
  }

  std::uint64_t bitCount() const { return bytes_.size() * 8ull + pending_; }
  std::vector<std::uint8_t>& bytes() { return bytes_; }

 private:
  std::vector<std::uint8_t> bytes_;
  std::uint64_t accumulator_ = 0;
  std::uint32_t pending_ = 0;
};

}  // namespace rarpack
