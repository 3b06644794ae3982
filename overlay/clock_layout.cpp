/*
 * Turns a time string or a frame rate into glyph indices, one per cell, by subtracting '0' from
 * each character.
 */
#include "overlay/clock_layout.h"

#include <cstdio>

int LayoutClock(const char (&t)[9], bool twentyFourHour, int (&cells)[kMaxClockCells]) {
  if (twentyFourHour) {
    // The colon needs no special case: ':' - '0' is 10, which is kGlyphColon.
    for (int k = 0; k < 8; ++k) cells[k] = t[k] - '0';
    return 8;
  }
  int hour = (t[0] - '0') * 10 + (t[1] - '0');
  bool morning = true;
  int d0 = t[0] - '0';
  int d1 = t[1] - '0';
  // Hour 13 becomes 1 PM and 12 stays 12 PM, while 00 becomes 12 AM below.
  if (hour >= 12) {
    morning = false;
    if (hour != 12) hour -= 12;
    d0 = hour >= 10 ? 1 : 0;
    d1 = hour >= 10 ? hour - 10 : hour;
  } else if (hour == 0) {
    d0 = 1;
    d1 = 2;
  }
  cells[0] = d0 == 0 ? kEmptyCell : d0;
  cells[1] = d1;
  for (int k = 2; k < 8; ++k) cells[k] = t[k] - '0';
  cells[8] = morning ? kGlyphA : kGlyphP;
  cells[9] = kGlyphM;
  return 10;
}

int LayoutCounter(int framesPerSecond, int (&cells)[kMaxCounterCells]) {
  char text[kMaxCounterCells + 1];
  int length = std::snprintf(text, sizeof text, "%i", framesPerSecond);
  if (length < 0) return 0;
  // snprintf reports the untruncated length, so it is capped to the cells available.
  if (length > kMaxCounterCells) length = kMaxCounterCells;
  for (int k = 0; k < length; ++k) {
    int glyph = text[k] - '0';
    cells[k] = glyph < 0 ? kGlyphDot : glyph;
  }
  return length;
}
