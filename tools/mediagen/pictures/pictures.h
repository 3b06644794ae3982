// The flat pictures: sprite, glyphs, the loading picture, the dialog and
// preview bitmaps and the icon.
#pragma once

#include <string>

#include "tools/mediagen/image/image.h"

namespace mediagen {

Image MakeBubbleSprite();
// One clock glyph: a digit, ':', '.', 'A', 'M' or 'P'.
Image MakeClockGlyph(char c);

// The character each of the clock's glyph files shows, in the order of
// media_names::kGlyphFiles.
inline constexpr char kGlyphCharacters[] = "0123456789:.AMP";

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
