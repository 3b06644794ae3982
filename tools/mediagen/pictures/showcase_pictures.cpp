// The pictures that show the aquarium: the loading picture, the preview
// and dialog bitmaps, the About box's picture and the icon.
#include <algorithm>
#include <cmath>

#include "tools/mediagen/core/vec.h"
#include "tools/mediagen/image/stroke_font.h"
#include "tools/mediagen/pictures/pictures.h"

namespace mediagen {

namespace {

// Text with a soft glow behind it.
void GlowText(Image& img, const std::string& text, float cx, float y, float height, float weight, Rgba core,
              Rgba glow) {
  // The spacing of 0.3 must match the one in the drawing call below, or the text would sit off its
  // centre cx.
  float w = StrokeTextWidth(text, height, 0.3f);
  Image layer(img.width(), img.height(), {0, 0, 0, 1});
  DrawStrokeText(layer, text, cx - w / 2, y, height, weight, {1, 1, 1, 1}, 0.3f);
  // The blur grows with the lettering, from 2 at height 20 to 9 at height 92, and stays at least 1
  // for small text.
  int blur = std::max(1, static_cast<int>(height / 10));
  Image halo = layer.BoxBlurred(blur).BoxBlurred(blur);
  for (int py = 0; py < img.height(); ++py) {
    for (int px = 0; px < img.width(); ++px) {
      // The layer is white on black, so its red channel serves as coverage. Blurring thins it out,
      // and the factor 1.8 brings the halo back up, capped at 1.
      float g = std::min(1.0f, halo.At(px, py).r * 1.8f);
      img.AddLight(px, py, glow, g * 0.8f);
      // The letters go on after the glow, so that they cover it and keep their own colour.
      img.Blend(px, py, core, layer.At(px, py).r);
    }
  }
}

// Darkens towards the corners.
void Vignette(Image& img, float strength) {
  for (int y = 0; y < img.height(); ++y) {
    for (int x = 0; x < img.width(); ++x) {
      // Distances are fractions of the picture's width and height, so the shading fits any shape:
      // 0 in the middle, about 0.71 in a corner. Darkening starts at 0.2.
      float dx = (x + 0.5f) / img.width() - 0.5f, dy = (y + 0.5f) / img.height() - 0.5f;
      float k = 1 - strength * SmoothStep(0.2f, 0.75f, std::sqrt(dx * dx + dy * dy));
      img.At(x, y) = Scale(img.At(x, y), k);
    }
  }
}

// The part of a picture that is not transparent.
Image CropToContent(const Image& img) {
  // The box starts inside out, so the first visible pixel sets all four sides.
  int x0 = img.width(), y0 = img.height(), x1 = -1, y1 = -1;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if (img.At(x, y).a > 0) {
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
      }
  // Without a visible pixel x1 is still -1, and the picture is returned whole instead of with a
  // negative size.
  if (x1 < x0) return img;
  Image out(x1 - x0 + 1, y1 - y0 + 1);
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) out.At(x - x0, y - y0) = img.At(x, y);
  return out;
}

// The portrait's content, fitted into a square of n pixels with the given
// margin.
Image FitPortrait(const Image& portrait, int n, float margin) {
  Image content = CropToContent(portrait);
  // Only the width is fitted, and the height follows from the aspect. For n = 70 and margin 0.08
  // the width is 58, and content of 200 x 100 becomes 58 x 29. Content taller than wide can
  // therefore come out taller than the square.
  int size = static_cast<int>(n * (1 - 2 * margin));
  float aspect = static_cast<float>(content.height()) / content.width();
  return content.Resized(size, std::max(1, static_cast<int>(size * aspect)));
}

void Paste(Image& dst, const Image& src, int x0, int y0) {
  for (int y = 0; y < src.height(); ++y)
    for (int x = 0; x < src.width(); ++x) {
      // The pixel's own alpha is its blend weight, which lets the backdrop show around the fish.
      const Rgba& p = src.At(x, y);
      dst.Blend(x0 + x, y0 + y, p, p.a);
    }
}

Image WaterBackdrop(int n) {
  Image img(n, n);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      float v = (y + 0.5f) / n;
      Rgba c = MixColour(Hex(0x2FA8D0), Hex(0x0A2F6A), v);
      // Light from above.
      float ray = 0.5f + 0.5f * std::sin((x - y * 0.35f) * 12.0f / n);
      // The phase runs through 12 radians across the width, so there are nearly two slanted bands
      // of light at any n. They fade out towards the bottom as v nears 1.
      img.At(x, y) = MixColour(c, Hex(0x8EE0F0), ray * (1 - v) * 0.25f);
    }
  return img;
}

}  // namespace

Image MakeLoadingPicture(const Image& scene) {
  Image img = scene;
  Vignette(img, 0.55f);
  // A darker band behind the lettering keeps it readable.
  for (int y = 0; y < img.height(); ++y) {
    // A bell curve centred at 36 percent of the height. There the picture is scaled by 0.55; at 48
    // percent the curve has dropped to about 0.37 and the scale is about 0.83.
    float band = std::exp(-std::pow(((y + 0.5f) / img.height() - 0.36f) / 0.12f, 2.0f));
    for (int x = 0; x < img.width(); ++x) img.At(x, y) = Scale(img.At(x, y), 1 - 0.45f * band);
  }
  // Text sizes and places are fractions of the height, so the layout holds for any scene: at 768
  // the title is about 92 pixels tall and starts near row 215.
  float h = img.height();
  GlowText(img, "OCELOFT", img.width() / 2.0f, h * 0.28f, h * 0.12f, h * 0.018f, {0.95f, 0.98f, 1, 1}, Hex(0x3FA8FF));
  GlowText(img, "LOADING", img.width() / 2.0f, h * 0.44f, h * 0.035f, h * 0.006f, {0.85f, 0.93f, 1, 1}, Hex(0x2A70C0));
  return img;
}

Image MakePreviewBitmap(const Image& scene) { return scene.Resized(150, 115); }

Image MakeDialogBitmap(const Image& scene) {
  // Shrinking comes first, so that the lettering is drawn at its final size and stays sharp; 95 is
  // half the width.
  Image img = scene.Resized(190, 144);
  Vignette(img, 0.35f);
  GlowText(img, "OCELOFT", 95, 10, 20, 3, {0.95f, 0.98f, 1, 1}, Hex(0x3FA8FF));
  return img;
}

Image MakeAboutBitmap(const Image& portrait) {
  Image img = WaterBackdrop(70);
  Image fish = FitPortrait(portrait, 70, 0.08f);
  // Half of the space left over goes on either side, which centres the fish.
  Paste(img, fish, (70 - fish.width()) / 2, (70 - fish.height()) / 2);
  return img;
}

Image MakeIconPicture(const Image& portrait, int n) {
  Image img = WaterBackdrop(n);
  Image fish = FitPortrait(portrait, n, 0.06f);
  Paste(img, fish, (n - fish.width()) / 2, (n - fish.height()) / 2);
  // Rounded corners, cut by alpha.
  float r = n * 0.2f;
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      // dx and dy are zero in the middle stretch and grow only within r of an edge, so the
      // distance counts from the centre of the nearest corner circle.
      float dx = std::max(0.0f, std::max(r - (x + 0.5f), (x + 0.5f) - (n - r)));
      float dy = std::max(0.0f, std::max(r - (y + 0.5f), (y + 0.5f) - (n - r)));
      // The added 0.5 gives a soft edge one pixel wide. At n = 48, r is 9.6: the corner pixel lies
      // about 12.9 from the circle's centre and gets 0, while one halfway down the left edge lies
      // 9.1 away and gets 1. This must come last, as it replaces the alpha left by the pasting.
      img.At(x, y).a = Saturate(r - std::sqrt(dx * dx + dy * dy) + 0.5f);
    }
  return img;
}

}  // namespace mediagen
