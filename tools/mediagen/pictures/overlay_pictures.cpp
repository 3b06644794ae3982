// The bubble sprite and the clock's glyphs.
#include "tools/mediagen/pictures/pictures.h"

#include <cmath>

#include "tools/mediagen/image/stroke_font.h"

namespace mediagen {

Image MakeBubbleSprite() {
  // Drawn additively: black adds nothing, so the bubble is its rim and a
  // small highlight, faint and bluish.
  const int n = 64;
  Image img(n, n, {0, 0, 0, 1});
  for (int y = 0; y < n; ++y) {
    for (int x = 0; x < n; ++x) {
      float dx = (x + 0.5f) / n * 2 - 1, dy = (y + 0.5f) / n * 2 - 1;
      float r = std::sqrt(dx * dx + dy * dy);
      float rim = std::exp(-std::pow((r - 0.84f) / 0.09f, 2.0f));
      float inner = r < 0.86f ? 0.10f * r * r : 0.0f;
      float hx = dx + 0.34f, hy = dy + 0.38f;
      float highlight = std::exp(-(hx * hx + hy * hy) / 0.018f);
      float v = std::min(1.0f, rim * 0.55f + inner + highlight * 0.75f);
      img.At(x, y) = {v * 0.62f, v * 0.82f, v * 1.0f, 1};
    }
  }
  return img;
}

Image MakeClockGlyph(char c) {
  const int n = 64;
  const float height = 46, weight = 5.5f;
  Image core(n, n, {0, 0, 0, 1});
  float width = height * 0.66f;
  bool dots = c == ':' || c == '.';
  DrawStrokeChar(core, c, (n - width) * 0.5f, (n - height) * 0.5f, height, dots ? weight * 1.6f : weight, {1, 1, 1, 1});
  // The glow: the strokes blurred twice, tinted blue, under a white-blue core.
  Image wide = core.BoxBlurred(4).BoxBlurred(3);
  Image img(n, n, {0, 0, 0, 1});
  for (int y = 0; y < n; ++y) {
    for (int x = 0; x < n; ++x) {
      float g = std::min(1.0f, wide.At(x, y).r * 2.2f);
      float k = core.At(x, y).r;
      Rgba glow{0.10f * g, 0.42f * g, 1.0f * g, 1};
      img.At(x, y) = MixColour(glow, {0.86f, 0.95f, 1.0f, 1}, k);
    }
  }
  return img;
}

}  // namespace mediagen
