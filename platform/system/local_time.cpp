/*
 * Breaks the real-time clock down into local calendar fields, then overlays a pinned time of day
 * if one was set. The pin is kept in globals, and a later call can change it but not lift it.
 */
#include "platform/system/local_time.h"

#include <ctime>

namespace {

bool g_fixed = false;
WORD g_hour = 0, g_minute = 0, g_second = 0;

}  // namespace

void GetLocalTime(SYSTEMTIME* time) {
  if (time == nullptr) return;
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  localtime_r(&now.tv_sec, &local);
  // tm counts years from 1900 and months from 0, so 126 and 0 become 2026 and 1.
  time->wYear = static_cast<WORD>(local.tm_year + 1900);
  time->wMonth = static_cast<WORD>(local.tm_mon + 1);
  time->wDayOfWeek = static_cast<WORD>(local.tm_wday);
  time->wDay = static_cast<WORD>(local.tm_mday);
  time->wHour = static_cast<WORD>(local.tm_hour);
  time->wMinute = static_cast<WORD>(local.tm_min);
  time->wSecond = static_cast<WORD>(local.tm_sec);
  time->wMilliseconds = static_cast<WORD>(now.tv_nsec / 1000000);
  if (g_fixed) {
    time->wHour = g_hour;
    time->wMinute = g_minute;
    time->wSecond = g_second;
    // Cleared as well, or repeated calls would still differ in their milliseconds.
    time->wMilliseconds = 0;
  }
}

void FixLocalTimeOfDay(WORD hour, WORD minute, WORD second) {
  g_fixed = true;
  g_hour = hour;
  g_minute = minute;
  g_second = second;
}
