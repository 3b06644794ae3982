// A small deterministic random generator: every piece of media draws from
// its own generator with a fixed seed, so the same sources give the same
// bytes on every run and every machine.
#pragma once

#include <cstdint>

namespace mediagen {

class Rng {
 public:
  explicit Rng(std::uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}

  std::uint64_t NextU64() {
    // splitmix64: tiny, fast, and good enough for procedural art.
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // Uniform in [0, 1).
  float Unit() { return static_cast<float>(NextU64() >> 40) * (1.0f / 16777216.0f); }
  // Uniform in [lo, hi).
  float Range(float lo, float hi) { return lo + (hi - lo) * Unit(); }
  // Uniform integer in [0, n).
  int Below(int n) { return static_cast<int>((NextU64() >> 33) % static_cast<std::uint64_t>(n)); }
  // Roughly normal (sum of four uniforms), mean 0, deviation about 1.
  float Gauss() { return (Unit() + Unit() + Unit() + Unit() - 2.0f) * 1.7320508f; }

 private:
  std::uint64_t state_;
};

}  // namespace mediagen
