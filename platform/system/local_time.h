// The local time of day for the clock, from the system's time zone, or a
// fixed time when the run asked for one (--clock), so pictures of the
// saver can be compared.
#pragma once

#include "platform/win32/win32.h"

struct SYSTEMTIME {
  WORD wYear;
  WORD wMonth;
  WORD wDayOfWeek;
  WORD wDay;
  WORD wHour;
  WORD wMinute;
  WORD wSecond;
  WORD wMilliseconds;
};

void GetLocalTime(SYSTEMTIME* time);

// From now on GetLocalTime reports this time of day (the date stays real).
void FixLocalTimeOfDay(WORD hour, WORD minute, WORD second);
