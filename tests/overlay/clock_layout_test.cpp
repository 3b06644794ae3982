/*
 * Checks the glyph cells behind the on-screen clock and counter, without drawing. The layout
 * functions fill a caller's array and return the number of cells used. Show turns those cells back
 * into text, so an expectation reads like the display.
 */
#include "overlay/clock_layout.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Renders cells as text: digits, ':' '.', 'A' 'M' 'P', and '_' for an empty cell.
std::string Show(const int* cells, int count) {
  std::string s;
  for (int k = 0; k < count; ++k) {
    int g = cells[k];
    if (g == kEmptyCell) s += '_';
    else if (g <= 9) s += static_cast<char>('0' + g);
    else s += ":.AMP"[g - kGlyphColon];
  }
  return s;
}

// The array reference takes exactly eight characters and their terminator.
std::string Clock(const char (&t)[9], bool h24) {
  int cells[kMaxClockCells];
  int n = LayoutClock(t, h24, cells);
  return Show(cells, n);
}

TEST(ClockLayout, TwentyFourHourKeepsTheLeadingZero) {
  EXPECT_EQ(Clock("09:05:07", true), "09:05:07");
  EXPECT_EQ(Clock("23:59:59", true), "23:59:59");
}

TEST(ClockLayout, TwelveHourClock) {
  struct Case {
    const char time[9];
    const char* shown;
  };
  const Case cases[] = {
      {"00:05:09", "12:05:09AM"}, {"09:30:00", "_9:30:00AM"}, {"10:00:00", "10:00:00AM"}, {"11:59:59", "11:59:59AM"},
      {"12:00:00", "12:00:00PM"}, {"13:45:10", "_1:45:10PM"}, {"22:00:00", "10:00:00PM"}, {"23:59:59", "11:59:59PM"},
  };
  // For 13:45:10 the hour becomes 1, so an empty cell stands in for the tens digit and the text
  // keeps ten cells.
  for (const Case& c : cases) EXPECT_EQ(Clock(c.time, false), c.shown) << c.time;
}

TEST(ClockLayout, Counter) {
  int cells[kMaxCounterCells];
  EXPECT_EQ(Show(cells, LayoutCounter(0, cells)), "0");
  EXPECT_EQ(Show(cells, LayoutCounter(125, cells)), "125");
  EXPECT_EQ(Show(cells, LayoutCounter(-3, cells)), ".3");
}

}  // namespace
