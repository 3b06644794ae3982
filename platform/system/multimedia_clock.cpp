#include "platform/system/multimedia_clock.h"

#include <ctime>

namespace {

ClockSource g_clockSource = nullptr;

}  // namespace

DWORD timeGetTime() {
  if (g_clockSource != nullptr) return g_clockSource();
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  const unsigned long long ms = static_cast<unsigned long long>(now.tv_sec) * 1000ull +
                                static_cast<unsigned long long>(now.tv_nsec) / 1000000ull;
  return static_cast<DWORD>(ms);  // keeps the low 32 bits: the wrap of a tick count
}

void SetClockSourceForTesting(ClockSource source) { g_clockSource = source; }
