/*
 * Draws characters as thick polylines. A glyph is a short text of points on a small grid; it is
 * parsed anew for each character drawn and put into the image as one capsule per segment.
 * DrawStrokeText sets characters at a fixed pitch, and StrokeTextWidth uses the same pitch, so a
 * caller can centre a line before drawing it. The two formulas have to stay in step.
 */
#include "tools/mediagen/image/stroke_font.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace mediagen {

namespace {

// Strokes on a 4 x 6 grid, y down; a stroke is a polyline, strokes are
// separated by a point with x = -1.
struct Glyph {
  char c;
  const char* strokes;  // "x,y x,y | x,y ..." in tenths of a unit
};

// Points are written as pairs of integers in tenths of a grid unit.
constexpr Glyph kGlyphs[] = {
    {'0', "10,0 30,0 40,10 40,50 30,60 10,60 0,50 0,10 10,0 | 35,8 5,52"},
    {'1', "8,12 22,0 22,60 | 8,60 36,60"},
    {'2', "0,12 10,0 30,0 40,10 40,22 0,60 40,60"},
    {'3', "0,8 10,0 30,0 40,10 40,20 30,29 14,29 | 30,29 40,38 40,50 30,60 10,60 0,52"},
    {'4', "30,60 30,0 0,40 40,40"},
    {'5', "38,0 4,0 2,26 14,22 28,22 40,32 40,50 30,60 10,60 0,52"},
    {'6', "34,0 18,0 4,14 0,30 0,50 10,60 30,60 40,50 40,36 30,26 10,26 0,34"},
    {'7', "0,0 40,0 14,60"},
    {'8', "10,29 0,20 0,9 9,0 31,0 40,9 40,20 30,29 10,29 0,38 0,51 9,60 31,60 40,51 40,38 30,29"},
    {'9', "40,26 30,34 10,34 0,24 0,10 10,0 30,0 40,10 40,30 36,46 22,60 6,60"},
    {':', "20,16 20,17 | 20,44 20,45"},
    {'.', "20,58 20,59"},
    {'A', "0,60 20,0 40,60 | 7,40 33,40"},
    {'B', "0,0 0,60 30,60 40,50 40,38 30,29 0,29 | 0,0 28,0 37,8 37,20 28,29"},
    {'C', "40,8 32,0 10,0 0,10 0,50 10,60 32,60 40,52"},
    {'D', "0,0 0,60 24,60 40,44 40,16 24,0 0,0"},
    {'E', "40,0 0,0 0,60 40,60 | 0,29 30,29"},
    {'F', "40,0 0,0 0,60 | 0,29 30,29"},
    {'G', "40,8 32,0 10,0 0,10 0,50 10,60 30,60 40,50 40,32 22,32"},
    {'H', "0,0 0,60 | 40,0 40,60 | 0,30 40,30"},
    {'I', "10,0 30,0 | 20,0 20,60 | 10,60 30,60"},
    {'J', "40,0 40,48 28,60 12,60 0,48"},
    {'K', "0,0 0,60 | 40,0 0,36 | 12,26 40,60"},
    {'L', "0,0 0,60 40,60"},
    {'M', "0,60 0,0 20,34 40,0 40,60"},
    {'N', "0,60 0,0 40,60 40,0"},
    {'O', "10,0 30,0 40,10 40,50 30,60 10,60 0,50 0,10 10,0"},
    {'P', "0,60 0,0 30,0 40,10 40,22 30,32 0,32"},
    {'Q', "10,0 30,0 40,10 40,50 30,60 10,60 0,50 0,10 10,0 | 24,44 42,64"},
    {'R', "0,60 0,0 30,0 40,10 40,22 30,32 0,32 | 18,32 40,60"},
    {'S', "40,8 32,0 8,0 0,8 0,20 8,28 32,32 40,40 40,52 32,60 8,60 0,52"},
    {'T', "0,0 40,0 | 20,0 20,60"},
    {'U', "0,0 0,50 10,60 30,60 40,50 40,0"},
    {'V', "0,0 20,60 40,0"},
    {'W', "0,0 8,60 20,24 32,60 40,0"},
    {'X', "0,0 40,60 | 40,0 0,60"},
    {'Y', "0,0 20,30 40,0 | 20,30 20,60"},
    {'Z', "0,0 40,0 0,60 40,60"},
};

// A plain scan of the table. Null means the font lacks the character, as it does lower-case
// letters.
const Glyph* Find(char c) {
  for (const Glyph& g : kGlyphs)
    if (g.c == c) return &g;
  return nullptr;
}

// Turns a glyph's text into polylines in grid units. A bar opens a new stroke, so the text of '1'
// gives one stroke of three points and one of two, and its first point "8,12" becomes (0.8, 1.2).
// The list starts with one empty stroke to take the points before any bar.
std::vector<std::vector<std::pair<float, float>>> Parse(const char* s) {
  std::vector<std::vector<std::pair<float, float>>> strokes(1);
  while (*s) {
    if (*s == ' ') {
      ++s;
    } else if (*s == '|') {
      strokes.emplace_back();
      ++s;
    } else {
      char* end = nullptr;
      float x = std::strtof(s, &end) / 10.0f;
      s = end + 1;  // the comma
      float y = std::strtof(s, &end) / 10.0f;
      s = end;
      strokes.back().push_back({x, y});
    }
  }
  return strokes;
}

}  // namespace

bool DrawStrokeChar(Image& image, char c, float x, float y, float height, float weight, Rgba colour) {
  if (c == ' ') return true;
  const Glyph* g = Find(c);
  if (!g) return false;
  // The grid is six units tall, so a height of 60 makes a unit 10 pixels.
  float unit = height / 6.0f;
  // Leave room for the round stroke ends inside the cell.
  float inset = weight * 0.5f;
  // With height 60 and weight 6 the inset is 3 and the scale 0.9: the lowest grid line lands at 3
  // + 60 * 0.9 = 57, and the round end reaches exactly 60.
  float scale = (height - 2 * inset) / height;
  for (const auto& stroke : Parse(g->strokes)) {
    // The second condition lets a stroke of a single point through once; the clamp below then
    // makes both ends the same point, which draws a dot.
    for (std::size_t i = 0; i + 1 < stroke.size() || (stroke.size() == 1 && i == 0); ++i) {
      auto [ax, ay] = stroke[i];
      auto [bx, by] = stroke[std::min(i + 1, stroke.size() - 1)];
      image.FillCapsule(x + inset + ax * unit * scale, y + inset + ay * unit * scale, x + inset + bx * unit * scale,
                        y + inset + by * unit * scale, weight * 0.5f, colour, 1.0f);
    }
  }
  return true;
}

// The last cell has no gap after it: at height 100 and spacing 0.18 two characters take 2 * 84 -
// 18 = 150. Empty text is handled apart, as the formula would give a negative width.
float StrokeTextWidth(const std::string& text, float height, float spacing) {
  float cell = height * 0.66f + height * spacing;
  return text.empty() ? 0 : cell * text.size() - height * spacing;
}

float DrawStrokeText(Image& image, const std::string& text, float x, float y, float height, float weight, Rgba colour,
                     float spacing) {
  float cell = height * 0.66f + height * spacing;
  // The result is ignored on purpose of layout: a character the font lacks leaves an empty cell,
  // and those after it keep their places.
  for (std::size_t i = 0; i < text.size(); ++i) DrawStrokeChar(image, text[i], x + cell * i, y, height, weight, colour);
  return StrokeTextWidth(text, height, spacing);
}

}  // namespace mediagen
