// The flat pictures: sprite, glyphs, the loading picture, the dialog and
// preview bitmaps and the icon.
#pragma once

#include <string>

#include "tools/mediagen/image/image.h"

namespace mediagen {

Image MakeBubbleSprite();
// One clock glyph: a digit, ':', '.', 'A', 'M' or 'P'.
Image MakeClockGlyph(char c);

// The glyph files of the clock, in the overlay's order, with the character
// each shows.
struct GlyphFile {
  const char* fileName;
  char character;
};
inline constexpr GlyphFile kGlyphFiles[15] = {
    {"digit_0.jpg", '0'}, {"digit_1.jpg", '1'}, {"digit_2.jpg", '2'},     {"digit_3.jpg", '3'},
    {"digit_4.jpg", '4'}, {"digit_5.jpg", '5'}, {"digit_6.jpg", '6'},     {"digit_7.jpg", '7'},
    {"digit_8.jpg", '8'}, {"digit_9.jpg", '9'}, {"digit_ddot.jpg", ':'}, {"digit_dot.jpg", '.'},
    {"digit_A.jpg", 'A'}, {"digit_M.jpg", 'M'}, {"digit_P.jpg", 'P'},
};

// Pictures built around a view of the aquarium: `scene` is a render of the
// tank from the camera, any size; each function frames and letters it.
Image MakeLoadingPicture(const Image& scene);
Image MakePreviewBitmap(const Image& scene);  // 150 x 115
Image MakeDialogBitmap(const Image& scene);   // 190 x 144
// `portrait` is a fish seen from the side on a transparent background.
Image MakeAboutBitmap(const Image& portrait);  // 70 x 70
// The icon's picture at n x n pixels, with alpha.
Image MakeIconPicture(const Image& portrait, int n);

}  // namespace mediagen
