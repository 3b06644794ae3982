// A small stroke font (digits, colon, dot, capital letters) drawn as round
// capsules, for the clock glyphs and the lettering of the pictures.
#pragma once

#include <string>

#include "tools/mediagen/image/image.h"

namespace mediagen {

// One character with its cell's top-left corner at (x, y), `height` pixels
// tall (the cell is height * 0.66 wide), strokes `weight` pixels thick.
// Returns false for a character the font lacks.
bool DrawStrokeChar(Image& image, char c, float x, float y, float height, float weight, Rgba colour);
// A line of text; returns the advance in pixels. `spacing` is the extra
// room between cells as a fraction of the height.
float DrawStrokeText(Image& image, const std::string& text, float x, float y, float height, float weight, Rgba colour,
                     float spacing = 0.18f);
float StrokeTextWidth(const std::string& text, float height, float spacing = 0.18f);

}  // namespace mediagen
