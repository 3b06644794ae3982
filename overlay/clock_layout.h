// Which glyph goes into which cell of the clock and of the frame counter.
// Kept apart from drawing so that every hour of both clock styles can be
// checked without a device.
#pragma once

// Glyph indices of the overlay's font; 0 to 9 are the digits.
enum OverlayGlyph : int {
  kGlyphColon = 10,
  kGlyphDot = 11,
  kGlyphA = 12,
  kGlyphM = 13,
  kGlyphP = 14,
  kGlyphCount = 15,
  kEmptyCell = -1,
};

constexpr int kMaxClockCells = 10;
constexpr int kMaxCounterCells = 12;

// The cells of the clock for a local time written "HH:MM:SS". The 24-hour
// clock fills 8 cells; the 12-hour clock fills 10 (the time and A M or P M),
// and its first cell is empty when the hour has one digit. Returns the
// number of cells written.
int LayoutClock(const char (&hhmmss)[9], bool twentyFourHour, int (&cells)[kMaxClockCells]);

// The cells of the frame counter: its decimal digits; a character below
// '0' (the minus sign) shows as the dot. Returns the number of cells.
int LayoutCounter(int framesPerSecond, int (&cells)[kMaxCounterCells]);
