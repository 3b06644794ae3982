// The pseudo-random numbers of the bubble emitters: the classic runtime
// generator (a linear congruential sequence giving 0 to 32767), so that a
// seed gives the same bubbles on every run and every machine.
#pragma once

#include <cstdint>

class SceneRandom {
 public:
  void Seed(std::uint32_t seed) { state_ = seed; }

  // 0 to 32767.
  int Next() {
    state_ = state_ * 214013u + 2531011u;
    return static_cast<int>((state_ >> 16) & 0x7FFF);
  }

  // A fresh draw divided by 32767: 0 <= r <= 1.
  float Unit() { return static_cast<float>(Next()) / 32767.0f; }

 private:
  std::uint32_t state_ = 1;
};
