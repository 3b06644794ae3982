/*
 * Prints a named wall-clock mark to standard error when the environment switches tracing on.
 */
#include "shell/startup_trace.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

void TraceStartup(const char* mark) {
  // Evaluated at the first mark and then kept, so later changes to the environment have no effect.
  static const bool enabled = [] {
    const char* value = std::getenv("OCELOFT_STARTUP_TRACE");
    return value != nullptr && std::strcmp(value, "1") == 0;
  }();
  if (!enabled) return;
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  const long long ms = static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
  std::fprintf(stderr, "oceloft-startup %s %lld\n", mark, ms);
}
