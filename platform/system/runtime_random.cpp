/*
 * One process-wide state advances with each draw; fixing the seed overwrites it and shuts out
 * later ordinary seeding.
 */
#include "platform/system/runtime_random.h"

#include <cstdint>

namespace {

std::uint32_t g_state = 1;
bool g_fixed = false;

}  // namespace

void RuntimeSeed(unsigned int seed) {
  if (!g_fixed) g_state = seed;
}

int RuntimeRand() {
  // Unsigned arithmetic wraps modulo 2^32. State 1 becomes 2745024, which yields 41.
  g_state = g_state * 214013u + 2531011u;
  return static_cast<int>((g_state >> 16) & 0x7FFF);
}

void FixRuntimeSeed(unsigned int seed) {
  g_state = seed;
  g_fixed = true;
}
