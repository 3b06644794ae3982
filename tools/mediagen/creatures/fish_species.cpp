// The eleven species of the aquarium: shapes and colours.
#include <cmath>

#include "tools/mediagen/creatures/fish.h"

namespace mediagen {

namespace {

// 1 inside [centre - half, centre + half], 0 outside, with a soft edge of
// about one texel.
float Inside(float v, float centre, float half, float soft = 0.006f) {
  // The edges are passed high first, so the result falls as the distance grows. With half 0.05 and
  // the default soft, the mask is full up to 0.044 from the centre, zero from 0.056 on, and
  // changes over exactly at half.
  return SmoothStep(half + soft, half - soft, std::abs(v - centre));
}
// Clamping t lets the painters pass products of masks and strengths without checking their range;
// 0 keeps the base and 1 gives the top colour.
Rgba Over(Rgba base, Rgba top, float t) { return MixColour(base, top, Saturate(t)); }
const Rgba kBlack{0.03f, 0.03f, 0.04f, 1};
const Rgba kWhite{0.97f, 0.97f, 0.95f, 1};

// --- clownfish: orange, three white bands edged in black --------------------
Rgba ClownBody(const PaintPoint& p) {
  // Here across runs from 1 at the back to -1 at the belly, so the first colour belongs to the
  // back and the second to the belly. Most of the bodies below shade the same way.
  Rgba c = MixColour(Hex(0xFF6A00), Hex(0xFF8C1A), 0.5f - 0.5f * p.across);
  const float bands[3][2] = {{0.27f, 0.05f}, {-0.02f, 0.065f}, {-0.40f, 0.035f}};
  for (auto& b : bands) {
    // The squared term bows each band towards the head at back and belly, and the bands with a
    // negative centre also slant. The middle band sits at -0.02 on the midline, 0.0 at the back
    // and 0.06 at the belly.
    float centre = b[0] + 0.05f * p.across * p.across - (b[0] < 0 ? 0.03f * p.across : 0);
    // Black goes down first and 0.014 wider on either side; the white then covers its middle and
    // leaves only the rims. Swapping the two lines would hide the white.
    c = Over(c, kBlack, Inside(p.x, centre, b[1] + 0.014f));
    c = Over(c, kWhite, Inside(p.x, centre, b[1]));
  }
  return c;
}
Rgba ClownFin(FinKind, const PaintPoint& p) {
  Rgba c = Hex(0xFF7A10);
  // Edge is the distance in from the fin's outline, so falling edges give a rim: solid black up to
  // 0.015, gone by 0.03.
  return Over(c, kBlack, SmoothStep(0.03f, 0.015f, p.edge));
}

// --- blue tang: royal blue, black palette, yellow tail -----------------------
Rgba TangBody(const PaintPoint& p) {
  Rgba c = MixColour(Hex(0x1A4FE0), Hex(0x2E6CF5), 0.5f - 0.5f * p.across);
  // The black sweep from the eye along the back to the tail root, with a
  // blue window inside it.
  float sweepCentre = 0.45f - 0.55f * (0.3f - p.x) * (0.3f - p.x) * 2.5f;
  // The half-width grows from 0.22 at the tail end to about 0.35 near the eye, while the centre
  // drops from 0.45 at x = 0.3 to -0.43 at x = -0.5. The limits on x cut hard, without a soft
  // edge.
  float inSweep = p.x < 0.36f && p.x > -0.5f ? Inside(p.across, sweepCentre, 0.22f + 0.15f * (p.x + 0.5f), 0.05f) : 0;
  c = Over(c, kBlack, inSweep);
  // Multiplying two masks gives a soft-edged rectangle, full only where both are. It has to be
  // painted after the black, since it reopens the blue inside it.
  float window = Inside(p.across, 0.42f, 0.12f, 0.05f) * Inside(p.x, 0.0f, 0.16f, 0.04f);
  c = Over(c, Hex(0x2E6CF5), window);
  // Painted last so that the yellow tail root hides the hard cut of the black sweep at x = -0.5.
  c = Over(c, Hex(0xFFD21A), Inside(p.x, -0.5f, 0.05f, 0.03f));
  return c;
}
Rgba TangFin(FinKind k, const PaintPoint& p) {
  // The factor 0.8 caps the black, so some yellow shows through even at the very rim of the tail.
  if (k == FinKind::Caudal) return Over(Hex(0xFFD000), kBlack, SmoothStep(0.03f, 0.015f, p.edge) * 0.8f);
  // Along runs from the fin's root to its tip: blue for the first half, pure yellow from 0.8
  // outwards.
  if (k == FinKind::Pectoral) return MixColour(Hex(0x2E6CF5), Hex(0xFFD000), SmoothStep(0.5f, 0.8f, p.along));
  return Over(Hex(0x1E50E0), kBlack, SmoothStep(0.04f, 0.015f, p.edge));
}

// --- yellow tang: all bright yellow -------------------------------------------
Rgba YellowBody(const PaintPoint& p) {
  Rgba c = MixColour(Hex(0xFFD400), Hex(0xFFE84A), 0.5f - 0.5f * p.across);
  // A thin upright white mark at the tail root, limited to the middle quarter of the height on
  // either side of the midline.
  return Over(c, kWhite, Inside(p.x, -0.44f, 0.012f) * Inside(p.across, 0.0f, 0.25f));
}
// The lighter yellow is reached 0.125 in from the edge; beyond that Saturate holds it.
Rgba YellowFin(FinKind, const PaintPoint& p) { return MixColour(Hex(0xFFCC00), Hex(0xFFE040), Saturate(p.edge * 8)); }

// --- angelfish: tall, silver with black vertical bars ---------------------------
float AngelBars(float x, float y) {
  float bars = 0;
  // Adding a share of y makes the bar lean: its centre is x = 0.33 on the midline and 0.31 at y =
  // 0.5. Taking the maximum, not the sum, keeps the mask within 0 to 1 should bars meet.
  bars = std::max(bars, Inside(x + 0.04f * y, 0.33f, 0.03f));
  bars = std::max(bars, Inside(x + 0.05f * y, 0.05f, 0.045f));
  bars = std::max(bars, Inside(x + 0.03f * y, -0.28f, 0.035f));
  return bars;
}
Rgba AngelBody(const PaintPoint& p) {
  Rgba c = MixColour(Hex(0xC9CCC8), Hex(0xEDEDE4), 0.5f - 0.5f * p.across);
  // A warm tint along the back, strongest around across = 0.75 and gone below 0.3, never more than
  // 35 percent.
  c = Over(c, Hex(0xD9B36C), 0.35f * Inside(p.across, 0.75f, 0.25f, 0.2f));
  return Over(c, Hex(0x141414), AngelBars(p.x, p.y));
}
Rgba AngelFin(FinKind k, const PaintPoint& p) {
  Rgba c = Hex(0xB8BDB8);
  // The bars depend on x and y, not on across, so the same call continues those of AngelBody
  // straight onto the tall fins. A change to AngelBars moves both together.
  if (k == FinKind::Dorsal || k == FinKind::Anal) c = Over(c, Hex(0x141414), AngelBars(p.x, p.y) * 0.9f);
  return Over(c, kWhite, SmoothStep(0.02f, 0.0f, p.edge) * 0.5f);
}

// --- moorish idol: white, black bands, yellow rear, long white streamer ------------
Rgba IdolBody(const PaintPoint& p) {
  Rgba c = kWhite;
  // Yellow starts behind x = -0.05 and is full by -0.15. It precedes the bands so that the rear
  // black band lies on top of it.
  c = Over(c, Hex(0xFFD81A), SmoothStep(-0.05f, -0.15f, p.x));
  c = Over(c, kBlack, Inside(p.x - 0.05f * p.across, 0.2f, 0.09f));
  c = Over(c, kBlack, Inside(p.x + 0.04f * p.across, -0.36f, 0.07f));
  // A small saddle on the snout: the first mask bounds it along the body, the second keeps it to
  // the upper side.
  c = Over(c, Hex(0xFF8A1A), Inside(p.x, 0.46f, 0.03f) * Inside(p.across, 0.5f, 0.45f));
  return c;
}
Rgba IdolFin(FinKind k, const PaintPoint& p) {
  if (k == FinKind::Caudal) return Over(kBlack, kWhite, SmoothStep(0.03f, 0.015f, p.edge));
  if (k == FinKind::Dorsal) return p.x > 0.05f ? (p.x > 0.12f ? kBlack : kWhite) : kWhite;
  // A black band from x = -0.05 to 0.15 on yellow, given in body coordinates so it stays put if
  // the fin's outline changes.
  if (k == FinKind::Anal) return Over(Hex(0xFFD81A), kBlack, Inside(p.x, 0.05f, 0.1f));
  return kWhite;
}

// --- lionfish: red and white stripes, fanned spiny fins -------------------------------
float LionStripes(float x, float y) { return 0.5f + 0.5f * std::cos((x + 0.12f * std::sin(y * 9)) * 70.0f); }
Rgba LionBody(const PaintPoint& p) {
  Rgba red = MixColour(Hex(0xA8200E), Hex(0xD8461E), 0.5f + 0.5f * p.across);
  Rgba light = Hex(0xF6E7D8);
  // The narrow 0.35 to 0.65 range turns the smooth wave into flat stripes with short soft borders;
  // a wider one would blur them into pink.
  return MixColour(light, red, SmoothStep(0.35f, 0.65f, LionStripes(p.x, p.y)));
}
Rgba LionFin(FinKind k, const PaintPoint& p) {
  // On the pectorals the bands follow the distance from the root, so they cross the rays however
  // the fin is fanned. The other fins band by height with a slight slant.
  float bands = 0.5f + 0.5f * std::cos((k == FinKind::Pectoral ? p.along : p.y + p.x * 0.3f) * 42.0f);
  Rgba c = MixColour(Hex(0xF6E7D8), Hex(0xB8301A), SmoothStep(0.3f, 0.7f, bands));
  if (k == FinKind::Caudal) c.a = 0.85f;
  return c;
}

// --- neon tetra: slender, glowing blue stripe over a red belly ---------------------------
Rgba NeonBody(const PaintPoint& p) {
  Rgba c = MixColour(Hex(0x8F9E8A), Hex(0xC8CFC2), 0.5f - 0.5f * p.across);
  // Two ramps multiplied keep the red to the lower side and the rear: none above across = 0.05 or
  // ahead of x = 0.12.
  c = Over(c, Hex(0xE8203A), SmoothStep(0.05f, -0.05f, p.across) * SmoothStep(0.12f, -0.02f, p.x));
  // Full between across 0.08 and 0.28, fading out by -0.06 and 0.42. The ramps in x end the stripe
  // just behind the eye and before the tail root. It is painted after the red and so covers it
  // where they overlap.
  float stripe = Inside(p.across, 0.18f, 0.17f, 0.07f) * SmoothStep(0.42f, 0.36f, p.x) * SmoothStep(-0.4f, -0.3f, p.x);
  Rgba glow = MixColour(Hex(0x12E0FF), Hex(0x2A6BFF), 0.5f + 0.5f * std::sin(p.x * 12));
  return Over(c, glow, stripe);
}
Rgba NeonFin(FinKind k, const PaintPoint& p) {
  Rgba c = Hex(0xD8DCD0);
  // The red tint begins 0.05 in from the edge and stays at 30 percent, leaving the outline pale.
  if (k == FinKind::Caudal) c = Over(c, Hex(0xE8203A), 0.3f * SmoothStep(0.05f, 0.1f, p.edge));
  return c;
}

// --- goldfish: orange gold, flowing double tail -------------------------------------------
Rgba GoldBody(const PaintPoint& p) {
  Rgba c = MixColour(Hex(0xFF7A00), Hex(0xFFB43A), 0.5f - 0.5f * p.across);
  // Faint scales.
  float sc = 0.5f + 0.5f * std::sin(p.x * 95 + 9 * std::sin(p.y * 60)) * std::sin(p.y * 90);
  // The product of sines keeps sc within 0 to 1, so brightness varies only from 0.94 to 1.02.
  return Scale(c, 0.94f + 0.08f * sc);
}
Rgba GoldFin(FinKind, const PaintPoint& p) {
  Rgba c = MixColour(Hex(0xFFC46A), Hex(0xFF8A1A), SmoothStep(0.0f, 0.12f, p.edge));
  return c;
}

// --- discus: a disc with wavy turquoise lines on red-brown ----------------------------------
Rgba DiscusBody(const PaintPoint& p) {
  Rgba c = Hex(0xB8421C);
  // Lines repeat every 2 pi / 48, about 0.13 in y, and the inner sine pushes them up and down by
  // up to 4.5 / 48, about 0.09.
  float wave = 0.5f + 0.5f * std::sin(p.y * 48 + 4.5f * std::sin(p.x * 14));
  c = MixColour(c, Hex(0x27C8D8), SmoothStep(0.55f, 0.75f, wave));
  // Seven faint bars from x = 0.36 back to -0.42. Each darkens the colour already there, to about
  // 86 percent at full strength, so the turquoise lines still show through.
  for (int i = 0; i < 7; ++i) c = Over(c, Scale(c, 0.65f), 0.4f * Inside(p.x, 0.36f - i * 0.13f, 0.018f));
  return c;
}
Rgba DiscusFin(FinKind k, const PaintPoint& p) {
  Rgba c = MixColour(Hex(0x27B8D0), Hex(0xB8421C), 0.35f);
  if (k == FinKind::Dorsal || k == FinKind::Anal) c = Over(c, Hex(0xFF5A2A), SmoothStep(0.025f, 0.01f, p.edge));
  return c;
}

// --- butterflyfish: yellow and white, black eye band, an eye spot near the tail ---------------
Rgba ButterflyBody(const PaintPoint& p) {
  Rgba c = MixColour(Hex(0xFFF3D6), Hex(0xFFD21A), SmoothStep(0.1f, -0.3f, p.x));
  c = Over(c, kBlack, Inside(p.x - 0.08f * p.across, 0.36f, 0.025f));
  // Measured in x and y rather than across, so the spot stays round whatever the body's height at
  // that point.
  float spot = std::hypot(p.x + 0.27f, p.y - 0.1f);
  // The white disc comes first and the smaller black one over it, leaving a ring about 0.013 wide.
  c = Over(c, kWhite, SmoothStep(0.075f, 0.065f, spot));
  c = Over(c, kBlack, SmoothStep(0.062f, 0.052f, spot));
  return c;
}
Rgba ButterflyFin(FinKind k, const PaintPoint& p) {
  Rgba c = Hex(0xFFD21A);
  if (k == FinKind::Caudal) c = Hex(0xF4EFD8);
  // The zero factor switches the black rim off for the tail, which stays pale.
  return Over(c, kBlack, SmoothStep(0.02f, 0.01f, p.edge) * (k == FinKind::Caudal ? 0 : 1));
}

// --- royal gramma: purple front, yellow rear -------------------------------------------------
Rgba GrammaBody(const PaintPoint& p) {
  // The change from yellow to purple lies between -0.12 and 0.05; the across term tilts it so
  // purple reaches slightly further back along the upper side.
  Rgba c = MixColour(Hex(0xFFC21A), Hex(0xA020C8), SmoothStep(-0.12f, 0.05f, p.x + 0.05f * p.across));
  // A diagonal streak through the eye region: its centre is across = 0 at x = 0.4 and -0.15 at x =
  // 0.3. The second factor removes it behind x = 0.28.
  return Over(c, Hex(0xFFD84A), Inside(p.across - (p.x - 0.4f) * 1.5f, 0.15f, 0.05f) * SmoothStep(0.28f, 0.35f, p.x));
}
Rgba GrammaFin(FinKind k, const PaintPoint& p) {
  Rgba c = p.x > -0.05f ? Hex(0xA020C8) : Hex(0xFFC21A);
  // The later tests override the split by x above, so the tail, pectorals and pelvics get one
  // colour wherever they lie.
  if (k == FinKind::Caudal) c = Hex(0xFFC21A);
  if (k == FinKind::Pectoral || k == FinKind::Pelvic) c = Hex(0xB83AD8);
  // The spot's centre is a fixed body position near the dorsal's outer edge; moving that outline
  // in MakeSpecies means moving the spot too.
  if (k == FinKind::Dorsal) c = Over(c, kBlack, SmoothStep(0.05f, 0.04f, std::hypot(p.x - 0.22f, p.y - 0.26f)));
  return c;
}

std::vector<Point2> Arc(Point2 from, Point2 to, float bulge, int n) {
  // A curved outline from `from` to `to`, bowed outwards by `bulge`.
  std::vector<Point2> pts;
  float dx = to.first - from.first, dy = to.second - from.second;
  // The normal is the chord turned a quarter and not normalised, so bulge is a fraction of the
  // chord's length. From (-0.6, 0.2) to (-0.6, -0.2) with bulge 0.22, the middle moves by 0.088 to
  // x = -0.688. Swapping the ends bows the curve the other way.
  float nx = dy, ny = -dx;
  for (int i = 0; i < n; ++i) {
    // Both ends are included, which needs n of at least 2, or this divides by zero.
    float t = static_cast<float>(i) / (n - 1);
    float b = bulge * std::sin(t * kPi);
    pts.push_back({from.first + dx * t + nx * b, from.second + dy * t + ny * b});
  }
  return pts;
}

std::vector<FishSpecies> MakeSpecies() {
  std::vector<FishSpecies> all;
  // One scratch object serves all the species. It is reset before each, so optional settings such
  // as doubleTail or spinyPectoral can't leak into the next fish, and what a block leaves out
  // keeps its default.
  FishSpecies s;

  s = {};
  s.name = "clownfish";
  s.halfHeight = {0.07f, 0.1f, 0.16f, 0.2f, 0.195f, 0.15f, 0.02f};
  s.centre = {0, 0, 0, 0.005f, 0.005f, -0.01f, -0.03f};
  s.widthRatio = 0.55f;
  // A fin along the body takes the x where it starts, the x where it ends and its outer outline,
  // listed from head to tail. The outline may overhang the root, as here at -0.4.
  s.dorsal = {
      0.28f,
      -0.38f,
      {{0.26f, 0.2f}, {0.15f, 0.31f}, {0.02f, 0.27f}, {-0.1f, 0.26f}, {-0.22f, 0.27f}, {-0.33f, 0.2f}, {-0.4f, 0.1f}}};
  s.anal = {-0.05f, -0.38f, {{-0.07f, -0.26f}, {-0.2f, -0.3f}, {-0.32f, -0.23f}, {-0.4f, -0.12f}}};
  // Tail outlines run from the upper corner to the lower one. Given in that order, Arc bows away
  // from the body.
  s.caudal.tip = Arc({-0.6f, 0.2f}, {-0.6f, -0.2f}, 0.22f, 7);
  s.eye = {0.35f, 0.05f};
  s.eyeRadius = 0.04f;
  s.iris = Hex(0xFF8A20);
  // The painters work in the same coordinates as the shape, so bands and spots don't follow by
  // themselves when the shape is edited.
  s.paintBody = ClownBody;
  s.paintFin = ClownFin;
  s.pectoralLength = 0.17f;
  s.pectoralWidth = 0.09f;
  s.textureSize = 512;
  s.length = 15.5;
  all.push_back(s);

  s = {};
  s.name = "bluetang";
  s.halfHeight = {0.06f, 0.1f, 0.19f, 0.245f, 0.245f, 0.18f, 0.03f};
  s.centre = {0, 0, 0, 0.01f, 0.01f, -0.01f, -0.02f};
  s.widthRatio = 0.3f;
  s.dorsal = {0.3f,
              -0.42f,
              {{0.28f, 0.27f},
               {0.15f, 0.33f},
               {0.0f, 0.34f},
               {-0.15f, 0.33f},
               {-0.3f, 0.27f},
               {-0.4f, 0.15f},
               {-0.45f, 0.07f}}};
  s.anal = {0.08f, -0.42f, {{0.06f, -0.3f}, {-0.1f, -0.33f}, {-0.27f, -0.29f}, {-0.4f, -0.16f}, {-0.46f, -0.07f}}};
  s.caudal.tip = {{-0.66f, 0.26f},  {-0.61f, 0.14f},  {-0.59f, 0.05f}, {-0.585f, 0},
                  {-0.59f, -0.05f}, {-0.61f, -0.14f}, {-0.66f, -0.26f}};
  s.eye = {0.33f, 0.07f};
  s.paintBody = TangBody;
  s.paintFin = TangFin;
  s.length = 18.5;
  all.push_back(s);

  s = {};
  s.name = "yellowtang";
  s.halfHeight = {0.06f, 0.1f, 0.24f, 0.32f, 0.3f, 0.2f, 0.025f};
  s.centre = {0, 0, 0.01f, 0.02f, 0.02f, 0.0f, -0.04f};
  s.widthRatio = 0.26f;
  s.dorsal = {0.26f,
              -0.42f,
              {{0.24f, 0.38f},
               {0.1f, 0.46f},
               {-0.05f, 0.47f},
               {-0.2f, 0.42f},
               {-0.34f, 0.3f},
               {-0.43f, 0.14f},
               {-0.47f, 0.07f}}};
  s.anal = {0.06f, -0.42f, {{0.04f, -0.37f}, {-0.12f, -0.44f}, {-0.28f, -0.37f}, {-0.4f, -0.22f}, {-0.46f, -0.07f}}};
  s.caudal.tip = {{-0.66f, 0.24f}, {-0.63f, 0.12f}, {-0.62f, 0}, {-0.63f, -0.12f}, {-0.66f, -0.24f}};
  s.eye = {0.3f, 0.1f};
  s.paintBody = YellowBody;
  s.paintFin = YellowFin;
  s.length = 15.5;
  all.push_back(s);

  s = {};
  s.name = "angelfish";
  s.halfHeight = {0.06f, 0.1f, 0.24f, 0.33f, 0.33f, 0.22f, 0.03f};
  s.centre = {0, 0, 0, 0.01f, 0.02f, 0.01f, 0.0f};
  s.widthRatio = 0.22f;
  // The order of the points matters, not just their x: the outline sweeps back to -0.45 and then
  // returns to -0.36, forming the trailing edge.
  s.dorsal = {0.2f,
              -0.3f,
              {{0.18f, 0.35f},
               {0.05f, 0.6f},
               {-0.15f, 0.85f},
               {-0.35f, 0.98f},
               {-0.45f, 0.7f},
               {-0.42f, 0.35f},
               {-0.36f, 0.15f}}};
  s.anal = {0.1f,
            -0.3f,
            {{0.08f, -0.35f},
             {-0.05f, -0.6f},
             {-0.2f, -0.85f},
             {-0.38f, -0.98f},
             {-0.46f, -0.7f},
             {-0.42f, -0.35f},
             {-0.36f, -0.15f}}};
  s.caudal.tip = {{-0.8f, 0.28f}, {-0.7f, 0.15f}, {-0.67f, 0}, {-0.7f, -0.15f}, {-0.8f, -0.28f}};
  s.eye = {0.32f, 0.06f};
  s.iris = Hex(0xC83A1A);
  s.pelvicLength = 0.35f;
  s.paintBody = AngelBody;
  s.paintFin = AngelFin;
  s.length = 12;
  all.push_back(s);

  s = {};
  s.name = "moorishidol";
  s.halfHeight = {0.05f, 0.1f, 0.26f, 0.35f, 0.3f, 0.17f, 0.02f};
  s.centre = {0, 0, 0.01f, 0.02f, 0.0f, -0.05f, -0.1f};
  s.widthRatio = 0.22f;
  // The streamer is the narrow strip between the way out to (-0.55, 1.1) and the way back through
  // (-0.5, 1.02) and (-0.2, 0.9). Sorting the points by x would destroy it.
  s.dorsal = {0.2f,
              -0.36f,
              {{0.19f, 0.4f},
               {0.12f, 0.62f},
               {0.02f, 0.85f},
               {-0.25f, 1.05f},
               {-0.55f, 1.1f},
               {-0.5f, 1.02f},
               {-0.2f, 0.9f},
               {-0.15f, 0.5f},
               {-0.3f, 0.15f}}};
  s.anal = {0.05f, -0.36f, {{0.03f, -0.4f}, {-0.1f, -0.52f}, {-0.25f, -0.45f}, {-0.34f, -0.25f}, {-0.38f, -0.08f}}};
  s.caudal.tip = {{-0.7f, 0.2f}, {-0.64f, 0.1f}, {-0.62f, 0}, {-0.64f, -0.1f}, {-0.7f, -0.2f}};
  s.eye = {0.22f, 0.08f};
  s.paintBody = IdolBody;
  s.paintFin = IdolFin;
  s.length = 14.5;
  all.push_back(s);

  s = {};
  s.name = "lionfish";
  s.halfHeight = {0.06f, 0.08f, 0.13f, 0.16f, 0.16f, 0.13f, 0.04f};
  s.centre = {0, 0, 0, 0.01f, 0.0f, -0.01f, -0.02f};
  s.widthRatio = 0.55f;
  {
    std::vector<Point2> spines;
    for (int i = 0; i < 11; ++i) {
      float x = 0.28f - i * 0.065f;
      // Long and short spines alternate and shrink towards the tail: 0.48 for the first, 0.346 for
      // the second, 0.34 for the last.
      float h = (i % 2 == 0 ? 0.48f : 0.36f) - i * 0.014f;
      // The height counts from the body's centre line, not from the back. BodyCentre takes s, so
      // the body's shape has to be filled in before this loop.
      spines.push_back({x, BodyCentre(s, x) + h});
    }
    s.dorsal = {0.3f, -0.4f, spines};
    // Set after the assignment above, which replaces the whole fin and would undo it.
    s.dorsal.sharp = true;
  }
  s.anal = {-0.1f, -0.4f, {{-0.12f, -0.28f}, {-0.28f, -0.3f}, {-0.4f, -0.16f}}};
  s.caudal.tip = Arc({-0.62f, 0.16f}, {-0.62f, -0.16f}, 0.3f, 7);
  s.eye = {0.34f, 0.07f};
  s.iris = Hex(0xC8501A);
  s.eyeRadius = 0.035f;
  s.pectoralLength = 0.5f;
  s.pectoralWidth = 0.36f;
  s.spinyPectoral = true;
  s.pelvicLength = 0.18f;
  s.finFlutter = 0.6f;
  s.paintBody = LionBody;
  s.paintFin = LionFin;
  s.swimAmplitude = 0.06f;
  s.length = 16.5;
  all.push_back(s);

  s = {};
  s.name = "neontetra";
  s.halfHeight = {0.06f, 0.08f, 0.11f, 0.14f, 0.14f, 0.11f, 0.03f};
  s.centre = {0, 0, 0, 0.01f, 0.01f, 0.0f, -0.01f};
  s.widthRatio = 0.5f;
  s.dorsal = {0.02f, -0.1f, {{0.0f, 0.26f}, {-0.08f, 0.27f}, {-0.14f, 0.16f}}};
  s.anal = {-0.05f, -0.38f, {{-0.07f, -0.22f}, {-0.24f, -0.2f}, {-0.38f, -0.12f}}};
  s.caudal.tip = {{-0.72f, 0.2f}, {-0.64f, 0.08f}, {-0.58f, 0}, {-0.64f, -0.08f}, {-0.72f, -0.2f}};
  s.eye = {0.36f, 0.04f};
  s.eyeRadius = 0.045f;
  s.iris = Hex(0x9AA8B0);
  s.paintBody = NeonBody;
  s.paintFin = NeonFin;
  s.swimAmplitude = 0.11f;
  s.length = 13;
  all.push_back(s);

  s = {};
  s.name = "goldfish";
  s.halfHeight = {0.08f, 0.12f, 0.2f, 0.25f, 0.24f, 0.18f, 0.04f};
  s.centre = {0, 0, -0.01f, -0.01f, 0.0f, 0.0f, -0.02f};
  s.widthRatio = 0.62f;
  s.dorsal = {0.2f, -0.25f, {{0.18f, 0.35f}, {0.05f, 0.42f}, {-0.12f, 0.38f}, {-0.26f, 0.26f}}};
  s.anal = {-0.2f, -0.4f, {{-0.22f, -0.33f}, {-0.36f, -0.32f}, {-0.42f, -0.2f}}};
  // Two long lobes reach x = -0.95 with a notch at -0.72 between them.
  s.caudal.tip = {{-0.82f, 0.36f}, {-0.95f, 0.22f},  {-0.8f, 0.08f},  {-0.72f, 0},
                  {-0.8f, -0.08f}, {-0.95f, -0.22f}, {-0.82f, -0.36f}};
  s.caudal.alpha = 0.7f;
  s.doubleTail = true;
  s.eye = {0.33f, 0.05f};
  s.eyeRadius = 0.045f;
  s.paintBody = GoldBody;
  s.paintFin = GoldFin;
  s.length = 14.5;
  all.push_back(s);

  s = {};
  s.name = "discus";
  s.halfHeight = {0.05f, 0.12f, 0.32f, 0.42f, 0.4f, 0.28f, 0.04f};
  s.centre = {0, 0, 0, 0, 0.01f, 0.01f, 0.0f};
  s.widthRatio = 0.2f;
  s.dorsal = {
      0.25f, -0.45f, {{0.24f, 0.36f}, {0.08f, 0.5f}, {-0.12f, 0.5f}, {-0.3f, 0.38f}, {-0.43f, 0.2f}, {-0.49f, 0.08f}}};
  s.anal = {0.15f, -0.45f, {{0.14f, -0.42f}, {-0.05f, -0.52f}, {-0.25f, -0.46f}, {-0.4f, -0.26f}, {-0.49f, -0.08f}}};
  // With an even count no point falls on the middle of the arc; the two nearest, at t = 0.4 and
  // 0.6, bow by about 0.08.
  s.caudal.tip = Arc({-0.62f, 0.12f}, {-0.62f, -0.12f}, 0.35f, 6);
  s.eye = {0.33f, 0.06f};
  s.iris = Hex(0xE0301A);
  s.paintBody = DiscusBody;
  s.paintFin = DiscusFin;
  s.swimAmplitude = 0.07f;
  s.length = 14.5;
  all.push_back(s);

  s = {};
  s.name = "butterflyfish";
  s.halfHeight = {0.06f, 0.12f, 0.27f, 0.33f, 0.29f, 0.16f, 0.02f};
  s.centre = {0, 0, 0.01f, 0.02f, 0.0f, -0.03f, -0.06f};
  s.widthRatio = 0.24f;
  s.dorsal = {0.2f, -0.42f, {{0.19f, 0.36f}, {0.05f, 0.45f}, {-0.15f, 0.44f}, {-0.32f, 0.34f}, {-0.44f, 0.16f}}};
  s.anal = {0.0f, -0.42f, {{-0.02f, -0.36f}, {-0.2f, -0.38f}, {-0.36f, -0.25f}, {-0.44f, -0.1f}}};
  s.caudal.tip = Arc({-0.62f, 0.15f}, {-0.62f, -0.15f}, 0.12f, 5);
  s.eye = {0.34f, 0.04f};
  s.eyeRadius = 0.03f;
  // The black iris blends into the eye band, which ButterflyBody paints around x = 0.36.
  s.iris = kBlack;
  s.paintBody = ButterflyBody;
  s.paintFin = ButterflyFin;
  s.length = 13;
  all.push_back(s);

  s = {};
  s.name = "royalgramma";
  s.halfHeight = {0.07f, 0.1f, 0.15f, 0.19f, 0.18f, 0.14f, 0.03f};
  s.centre = {0, 0, 0, 0.01f, 0.01f, 0.0f, -0.01f};
  s.widthRatio = 0.42f;
  s.dorsal = {
      0.3f, -0.42f, {{0.28f, 0.24f}, {0.1f, 0.28f}, {-0.1f, 0.28f}, {-0.3f, 0.3f}, {-0.42f, 0.2f}, {-0.45f, 0.08f}}};
  s.anal = {-0.05f, -0.42f, {{-0.07f, -0.26f}, {-0.25f, -0.3f}, {-0.4f, -0.2f}, {-0.45f, -0.08f}}};
  s.caudal.tip = {{-0.68f, 0.2f}, {-0.64f, 0.1f}, {-0.62f, 0}, {-0.64f, -0.1f}, {-0.68f, -0.2f}};
  s.eye = {0.34f, 0.05f};
  s.paintBody = GrammaBody;
  s.paintFin = GrammaFin;
  s.length = 12;
  all.push_back(s);
  return all;
}

}  // namespace

// The list is built on the first call and shared from then on, so the reference stays valid until
// the program ends. Its order is that of the blocks in MakeSpecies.
const std::vector<FishSpecies>& AllFishSpecies() {
  static const std::vector<FishSpecies> all = MakeSpecies();
  return all;
}

}  // namespace mediagen
