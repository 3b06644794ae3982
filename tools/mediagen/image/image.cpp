/*
 * Keeps a picture as one row-major array of float colours, with the operations that paint, sample,
 * resize, blur and export it. The shape functions paint through Blend, which ignores pixels
 * outside the picture, whereas At checks nothing. Values may pass 1 while light is being added and
 * are brought into 0..1 when Bytes makes 8-bit data. Resizing and blurring return a new picture
 * and leave this one as it was.
 */
#include "tools/mediagen/image/image.h"

#include <algorithm>
#include <cmath>

namespace mediagen {

Image::Image(int width, int height, Rgba fill)
    : width_(width), height_(height), pixels_(static_cast<std::size_t>(width) * height, fill) {}

// Positions outside repeat the nearest edge pixel. The picture must hold at least one pixel, or
// the clamp's bounds would cross.
Rgba Image::Fetch(int x, int y) const {
  x = std::clamp(x, 0, width_ - 1);
  y = std::clamp(y, 0, height_ - 1);
  return At(x, y);
}

Rgba Image::Sample(float u, float v) const {
  // Coordinates that are not numbers sample the first texel rather than an
  // arbitrary one.
  if (!std::isfinite(u)) u = 0;
  if (!std::isfinite(v)) v = 0;
  // Texel centres lie half a texel in, hence the 0.5. At width 4, u = 0.125 falls exactly on texel
  // 0, while u = 0 gives -0.5, an equal mix of texels 3 and 0.
  float fx = u * width_ - 0.5f, fy = v * height_ - 0.5f;
  int x0 = static_cast<int>(std::floor(fx)), y0 = static_cast<int>(std::floor(fy));
  float tx = fx - x0, ty = fy - y0;
  // The remainder of a negative number is negative in C++, so n is added and the remainder taken
  // again: -1 with n = 4 gives 3.
  auto wrap = [](int i, int n) { return ((i % n) + n) % n; };
  const Rgba& a = At(wrap(x0, width_), wrap(y0, height_));
  const Rgba& b = At(wrap(x0 + 1, width_), wrap(y0, height_));
  const Rgba& c = At(wrap(x0, width_), wrap(y0 + 1, height_));
  const Rgba& d = At(wrap(x0 + 1, width_), wrap(y0 + 1, height_));
  return MixColour(MixColour(a, b, tx), MixColour(c, d, tx), ty);
}

void Image::Blend(int x, int y, Rgba c, float t) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_ || t <= 0) return;
  Rgba& p = At(x, y);
  t = std::min(t, 1.0f);
  p.r += (c.r - p.r) * t;
  p.g += (c.g - p.g) * t;
  p.b += (c.b - p.b) * t;
}

// Unlike Blend, t has no upper limit here, so repeated light builds up.
void Image::AddLight(int x, int y, Rgba c, float t) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_ || t <= 0) return;
  Rgba& p = At(x, y);
  p.r += c.r * t;
  p.g += c.g * t;
  p.b += c.b * t;
}

// A disc is a capsule whose ends coincide; its squared length is zero, which FillCapsule handles
// without dividing.
void Image::FillDisc(float cx, float cy, float radius, Rgba c, float softness) {
  FillCapsule(cx, cy, cx, cy, radius, c, softness);
}

void Image::FillCapsule(float x0, float y0, float x1, float y1, float radius, Rgba c, float softness) {
  float pad = radius + softness + 1;
  int xa = static_cast<int>(std::floor(std::min(x0, x1) - pad)),
      xb = static_cast<int>(std::ceil(std::max(x0, x1) + pad));
  int ya = static_cast<int>(std::floor(std::min(y0, y1) - pad)),
      yb = static_cast<int>(std::ceil(std::max(y0, y1) + pad));
  float dx = x1 - x0, dy = y1 - y0, len2 = dx * dx + dy * dy;
  for (int y = std::max(ya, 0); y <= std::min(yb, height_ - 1); ++y) {
    for (int x = std::max(xa, 0); x <= std::min(xb, width_ - 1); ++x) {
      float px = x + 0.5f - x0, py = y + 0.5f - y0;
      // Finds how far along the line the pixel centre projects. Limiting this to 0..1 measures
      // from the end points beyond the line, which rounds the ends.
      float t = len2 > 0 ? std::clamp((px * dx + py * dy) / len2, 0.0f, 1.0f) : 0.0f;
      float ex = px - dx * t, ey = py - dy * t;
      float d = std::sqrt(ex * ex + ey * ey);
      // Coverage is one half exactly at the radius. With radius 5 and softness 2 it falls from 1
      // at distance 4 to 0 at distance 6. Softness must be above zero, as it divides.
      float cover = std::clamp((radius - d) / softness + 0.5f, 0.0f, 1.0f);
      Blend(x, y, c, cover * c.a);
    }
  }
}

Image Image::Resized(int width, int height) const {
  // Area averaging when shrinking (every source pixel counts once), bilinear
  // when growing.
  Image out(width, height);
  for (int y = 0; y < height; ++y) {
    float sy0 = static_cast<float>(y) * height_ / height, sy1 = static_cast<float>(y + 1) * height_ / height;
    for (int x = 0; x < width; ++x) {
      float sx0 = static_cast<float>(x) * width_ / width, sx1 = static_cast<float>(x + 1) * width_ / width;
      // Averaging is used only if both axes shrink; otherwise the pixel is interpolated.
      if (sx1 - sx0 <= 1.0f || sy1 - sy0 <= 1.0f) {
        float u = (x + 0.5f) / width, v = (y + 0.5f) / height;
        float fx = std::clamp(u * width_ - 0.5f, 0.0f, width_ - 1.0f),
              fy = std::clamp(v * height_ - 0.5f, 0.0f, height_ - 1.0f);
        int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
        float tx = fx - ix, ty = fy - iy;
        out.At(x, y) = MixColour(MixColour(Fetch(ix, iy), Fetch(ix + 1, iy), tx),
                                 MixColour(Fetch(ix, iy + 1), Fetch(ix + 1, iy + 1), tx), ty);
        continue;
      }
      Rgba sum{0, 0, 0, 0};
      int n = 0;
      // Each source pixel the span touches counts in full: from 5 to 2 pixels, the first output
      // takes 0, 1 and 2, the second 2, 3 and 4.
      for (int sy = static_cast<int>(sy0); sy < static_cast<int>(std::ceil(sy1)) && sy < height_; ++sy) {
        for (int sx = static_cast<int>(sx0); sx < static_cast<int>(std::ceil(sx1)) && sx < width_; ++sx) {
          const Rgba& p = At(sx, sy);
          sum.r += p.r;
          sum.g += p.g;
          sum.b += p.b;
          sum.a += p.a;
          ++n;
        }
      }
      out.At(x, y) = {sum.r / n, sum.g / n, sum.b / n, sum.a / n};
    }
  }
  return out;
}

// Blurs across into tmp and then down into out, which equals a full square average with fewer
// reads: 10 instead of 25 per pixel for radius 2. Fetch repeats the edge pixels, so the divisor is
// the same everywhere.
Image Image::BoxBlurred(int radius) const {
  Image tmp(width_, height_), out(width_, height_);
  for (int pass = 0; pass < 2; ++pass) {
    const Image& src = pass == 0 ? *this : tmp;
    Image& dst = pass == 0 ? tmp : out;
    for (int y = 0; y < height_; ++y) {
      for (int x = 0; x < width_; ++x) {
        Rgba s{0, 0, 0, 0};
        for (int k = -radius; k <= radius; ++k) {
          const Rgba& p = pass == 0 ? src.Fetch(x + k, y) : src.Fetch(x, y + k);
          s.r += p.r;
          s.g += p.g;
          s.b += p.b;
          s.a += p.a;
        }
        float n = 2.0f * radius + 1;
        dst.At(x, y) = {s.r / n, s.g / n, s.b / n, s.a / n};
      }
    }
  }
  return out;
}

std::vector<std::uint8_t> Image::Bytes(int channels) const {
  std::vector<std::uint8_t> out(pixels_.size() * channels);
  auto q = [](float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
  for (std::size_t i = 0; i < pixels_.size(); ++i) {
    out[i * channels + 0] = q(pixels_[i].r);
    out[i * channels + 1] = q(pixels_[i].g);
    out[i * channels + 2] = q(pixels_[i].b);
    if (channels == 4) out[i * channels + 3] = q(pixels_[i].a);
  }
  return out;
}

}  // namespace mediagen
