/*
 * Paints the tank's surfaces and leaves pixel by pixel from layered noise, sines and fixed
 * palettes. The square textures and the haze sample u = x / n style coordinates, scaled by whole
 * numbers across the tile and passed to the noise with a matching period, which makes opposite
 * sides meet. The wall reuses the rock painter and the three leaves share one template, differing
 * in colours, seed and outline. Seeds are constants or arguments, so equal calls paint equal
 * pictures.
 */
#include "tools/mediagen/tank/tank_textures.h"

#include <cmath>

#include "tools/mediagen/core/rng.h"
#include "tools/mediagen/core/vec.h"
#include "tools/mediagen/image/noise.h"

namespace mediagen {

Image MakeSandTexture(int n) {
  Image img(n, n);
  Rng rng(401);
  for (int y = 0; y < n; ++y) {
    for (int x = 0; x < n; ++x) {
      float u = static_cast<float>(x) / n, v = static_cast<float>(y) / n;
      float broad = Fbm2(u * 4, v * 4, 41, 4, 4);
      float grain = ValueNoise2(u * 128, v * 128, 42, 128);
      // The sine makes 6 * 2 = 12 whole waves over v, so the ripple joins at the edge; changing
      // either to a fraction would leave a seam. The noise only bends the wave and has its own
      // period of 3.
      float ripple = 0.5f + 0.5f * std::sin((v * 6 + 0.35f * Fbm2(u * 3, v * 3, 43, 3, 3)) * kTwoPi * 2);
      float t = 0.55f * broad + 0.25f * grain + 0.2f * ripple;
      Rgba c = MixColour(Hex(0x9C8662), Hex(0xD2BF96), t);
      img.At(x, y) = c;
    }
  }
  // Specks of darker and lighter grains and a few shell bits.
  for (int i = 0; i < n * n / 40; ++i) {
    float x = rng.Unit() * n, y = rng.Unit() * n;
    float shade = rng.Unit();
    // Half the specks are dark, four in ten light and the last tenth shell coloured.
    Rgba c = shade < 0.5f ? Hex(0x7A6A50) : (shade < 0.9f ? Hex(0xF4EAD0) : Hex(0xC88A60));
    // At n = 512 the radius runs from 0.5 to 2.3 pixels, inside the 4 pixel margin that decides
    // which wrapped copies get drawn.
    float r = 0.5f + rng.Unit() * (n / 512.0f) * 1.8f;
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        // Wrap the specks around the edges so the tile repeats cleanly.
        float px = x + dx * n, py = y + dy * n;
        if (px > -4 && px < n + 4 && py > -4 && py < n + 4) img.FillDisc(px, py, r, {c.r, c.g, c.b, 0.7f});
      }
  }
  return img;
}

Image MakeRockTexture(int n, unsigned seed, Rgba tint) {
  Image img(n, n);
  for (int y = 0; y < n; ++y) {
    for (int x = 0; x < n; ++x) {
      float u = static_cast<float>(x) / n, v = static_cast<float>(y) / n;
      float f = Fbm2(u * 6, v * 6, seed, 5, 6);
      float cracks = Caustics(u * 10, v * 10, 0, seed + 1, 10);
      float strata = 0.5f + 0.5f * std::sin((v * 9 + f * 1.5f) * kTwoPi);
      float t = 0.6f * f + 0.2f * strata;
      Rgba c = MixColour(Scale(tint, 0.55f), tint, t);
      c = MixColour(c, Scale(tint, 0.3f), cracks * 0.55f);
      // Green algae in the hollows.
      float moss = SmoothStep(0.55f, 0.75f, Fbm2(u * 5 + 7, v * 5, seed + 2, 4, 5));
      c = MixColour(c, Hex(0x4E6A2A), moss * 0.55f);
      img.At(x, y) = c;
    }
  }
  return img;
}

Image MakeWallTexture(int n) { return MakeRockTexture(n, 77, Hex(0x8A8272)); }

Image MakePebbleTexture(int n) {
  const std::uint32_t colours[16] = {0x6E6A64, 0xA89A86, 0x4A4844, 0xC2B8A4, 0x8A5A3E, 0x5C6460, 0xB4A890, 0x3E3A36,
                                     0x9A8A70, 0x746C60, 0xD0C6B2, 0x5A4A3C, 0x887E70, 0xA0705A, 0x626A66, 0xBCAE96};
  Image img(n, n);
  int cell = n / 4;
  for (int y = 0; y < n; ++y) {
    for (int x = 0; x < n; ++x) {
      // Row times 4 plus column picks the stone: with n = 512, pixel (300, 130) gives 1 * 4 + 2 =
      // 6. n must be a positive multiple of 4, or the last pixels fall into a fifth column or row
      // and index past the palette.
      int ci = (y / cell) * 4 + x / cell;
      float u = static_cast<float>(x) / n, v = static_cast<float>(y) / n;
      float f = Fbm2(u * 16, v * 16, 91, 4, 16);
      Rgba c = Hex(colours[ci]);
      img.At(x, y) = Scale(c, 0.8f + 0.4f * f);
    }
  }
  return img;
}

Image MakeWoodTexture(int n) {
  Image img(n, n);
  for (int y = 0; y < n; ++y) {
    for (int x = 0; x < n; ++x) {
      float u = static_cast<float>(x) / n, v = static_cast<float>(y) / n;
      // Grain runs along u (the branch's length).
      float warp = Fbm2(u * 2, v * 4, 61, 3, 2) * 3;
      float grain = 0.5f + 0.5f * std::sin((v * 14 + warp) * kTwoPi);
      float knots = SmoothStep(0.7f, 0.85f, Fbm2(u * 3, v * 3, 62, 3, 3));
      Rgba c = MixColour(Hex(0x4A3220), Hex(0x8A6240), grain * 0.7f + 0.3f * Fbm2(u * 20, v * 6, 63, 3, 20));
      c = MixColour(c, Hex(0x2A1A10), knots * 0.7f);
      img.At(x, y) = c;
    }
  }
  return img;
}

namespace {

// A leaf painted along v (0 = root, 1 = tip), `widthAt` giving its half
// width (fraction of the picture's width) at each height.
template <typename Width>
Image PaintLeaf(int w, int h, Rgba base, Rgba tip, Width widthAt, unsigned seed) {
  Image img(w, h, {base.r, base.g, base.b, 0});
  for (int y = 0; y < h; ++y) {
    float v = 1.0f - (y + 0.5f) / h;
    float half = widthAt(v);
    for (int x = 0; x < w; ++x) {
      float u = (x + 0.5f) / w * 2 - 1;  // -1 .. 1 across
      float edge = half - std::abs(u);
      Rgba c = MixColour(base, tip, v);
      float vein = std::exp(-std::pow(u / 0.05f, 2.0f));
      c = MixColour(c, Scale(c, 1.35f), vein * 0.6f);
      // Using |u| mirrors the side veins about the midrib. Each one drops towards the root as it
      // runs outwards, by 4 / 30 of the leaf's length at the picture's edge.
      float side = 0.5f + 0.5f * std::sin((v * 30 + std::abs(u) * 4) * kTwoPi);
      c = Scale(c, 0.9f + 0.1f * side + 0.12f * (Fbm2(u * 4, v * 20, seed, 3) - 0.5f));
      // Half the width turns edge into pixels, giving a one pixel soft rim: alpha is 0.5 on the
      // outline and 1 half a pixel inside. Pixels outside keep leaf colour under zero alpha.
      c.a = Saturate(edge * w * 0.5f + 0.5f);
      img.At(x, y) = c;
    }
  }
  return img;
}

}  // namespace

Image MakeRibbonLeafTexture(int w, int h) {
  return PaintLeaf(
      w, h, Hex(0x2E6A1C), Hex(0x7CB83A), [](float v) { return 0.82f * (1 - std::pow(v, 6.0f)); }, 71);
}

Image MakeRedLeafTexture(int w, int h) {
  return PaintLeaf(
      w, h, Hex(0x6A1E1A), Hex(0xD8583A),
      [](float v) { return 0.75f * std::pow(std::sin(Saturate(v) * kPi), 0.5f) * (v < 0.08f ? 0.4f + 7 * v : 1.0f); },
      73);
}

// The root factor narrows the lowest tenth into a stalk, 0.65 at v = 0.05, and reaches 1 at v =
// 0.1 so the outline has no step.
Image MakeSwordLeafTexture(int w, int h) {
  return PaintLeaf(
      w, h, Hex(0x2A5A18), Hex(0x68A830),
      [](float v) { return 0.9f * std::pow(std::sin(Saturate(v) * kPi), 0.7f) * (v < 0.1f ? 0.3f + 7 * v : 1.0f); },
      72);
}

Image MakeWaterSurfaceTexture(int n) {
  Image img(n, n);
  for (int y = 0; y < n; ++y) {
    for (int x = 0; x < n; ++x) {
      float u = static_cast<float>(x) / n, v = static_cast<float>(y) / n;
      float web = Caustics(u * 6, v * 6, 0.7f, 81, 6);
      float swell = Fbm2(u * 3, v * 3, 82, 3, 3);
      Rgba c = MixColour(Hex(0x2C7E8C), Hex(0xBFF2F2), web * 0.8f + swell * 0.2f);
      // Bright web lines are also more opaque: alpha goes from 155 to 225 as web goes from 0 to 1.
      c.a = (155 + 70 * web) / 255.0f;
      img.At(x, y) = c;
    }
  }
  return img;
}

Image MakeHazeTexture(int w, int h) {
  // Deep water colour, lighter towards the surface, crossed by soft shafts
  // of light that slant down from it and fade with depth. The texture
  // repeats across the plane, so the shafts wrap around its sides.
  Image img(w, h);
  for (int y = 0; y < h; ++y) {
    float v = (y + 0.5f) / h;  // 0 at the top
    for (int x = 0; x < w; ++x) {
      float u = (x + 0.5f) / w;
      float slant = u + 0.18f * v;
      // The small factor on v stretches the noise into long streaks, while slant shifts them 0.18
      // of the width by the bottom.
      float shafts = Fbm2(slant * 6, v * 0.6f, 91, 3, 6);
      shafts = SmoothStep(0.5f, 0.8f, shafts) * (1 - v) * (1 - v);
      Rgba c = MixColour(Hex(0x3A8A94), Hex(0x0E3A48), v);
      c = MixColour(c, Hex(0x9AD8D8), shafts * 0.6f);
      c.a = (152 + 30 * v) / 255.0f;
      img.At(x, y) = c;
    }
  }
  return img;
}

}  // namespace mediagen
