// The multimedia timer: milliseconds since an arbitrary start, from the
// monotonic clock, as an unsigned 32-bit count that wraps like the tick
// count it stands in for (after about 49.7 days).
#pragma once

#include "platform/win32/win32.h"

DWORD timeGetTime();

// Tests replace the clock to drive frame timing; null restores the real one.
using ClockSource = DWORD (*)();
void SetClockSourceForTesting(ClockSource source);
