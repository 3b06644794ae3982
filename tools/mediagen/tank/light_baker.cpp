#include "tools/mediagen/tank/light_baker.h"

#include <algorithm>
#include <cmath>

#include "tools/mediagen/image/noise.h"

namespace mediagen {

namespace {

// Distance along the ray to the first hit of a capsule (a sphere when a ==
// b), or a negative value for none.
float HitCapsule(V3 o, V3 d, const Obstacle& c) {
  V3 ab = c.b - c.a;
  float len2 = Dot(ab, ab);
  // March along the ray: shapes are few and coarse, and a step of a fifth
  // of the radius is plenty for soft light.
  float step = std::max(1.0f, c.radius * 0.2f);
  for (float t = 0.5f; t < 160; t += step) {
    V3 p = o + d * t;
    float s = len2 > 0 ? Clamp(Dot(p - c.a, ab) / len2, 0, 1) : 0;
    V3 q = c.a + ab * s;
    if (Length(p - q) < c.radius) return t;
  }
  return -1;
}

bool Inside(V3 p, const Obstacle& c) {
  V3 ab = c.b - c.a;
  float len2 = Dot(ab, ab);
  float s = len2 > 0 ? Clamp(Dot(p - c.a, ab) / len2, 0, 1) : 0;
  return Length(p - (c.a + ab * s)) < c.radius;
}

// How much of the sun a point sees: 1 in the open, less behind casters.
float SunVisibility(V3 p, V3 toSun, const LightScene& scene) {
  float vis = 1;
  for (const Obstacle& c : scene.casters) {
    if (Inside(p, c)) continue;  // the surface of the caster itself
    // Quick reject: the caster must lie towards the sun.
    V3 mid = (c.a + c.b) * 0.5f;
    float reach = c.radius + Length(c.b - c.a) * 0.5f;
    V3 rel = mid - p;
    float along = Dot(rel, toSun);
    if (along < -reach) continue;
    float off = Length(rel - toSun * along);
    if (off > reach + 2) continue;
    if (HitCapsule(p, toSun, c) > 0) vis *= 0.35f;
  }
  return vis;
}

float Occlusion(V3 p, V3 n, const LightScene& scene, unsigned seed) {
  // A fixed spiral of directions over the hemisphere, turned per texel so
  // that the pattern does not print.
  const int count = 10;
  float open = 0;
  float turn = ValueNoise2(p.x * 0.7f, p.z * 0.7f + p.y, seed) * kTwoPi;
  V3 t = Normalize(std::abs(n.y) < 0.9f ? Cross(n, {0, 1, 0}) : Cross(n, {1, 0, 0}));
  V3 b = Cross(n, t);
  for (int i = 0; i < count; ++i) {
    float f = (i + 0.5f) / count;
    float r = std::sqrt(f), phi = i * 2.39996f + turn;
    V3 d = Normalize(t * (r * std::cos(phi)) + b * (r * std::sin(phi)) + n * std::sqrt(1 - f));
    float hit = 1e9f;
    for (const Obstacle& c : scene.casters) {
      if (Inside(p, c)) continue;
      V3 rel = (c.a + c.b) * 0.5f - p;
      if (Length(rel) > 70 + c.radius + Length(c.b - c.a)) continue;
      float h = HitCapsule(p, d, c);
      if (h > 0) hit = std::min(hit, h);
    }
    // The floor and the walls close the hemisphere near them.
    const TankBox& box = scene.box;
    if (d.y < 0 && p.y > box.floorY - 1) hit = std::min(hit, (p.y - (box.floorY - 2)) / -d.y);
    if (d.x > 0 && p.x < box.xMax - 7) hit = std::min(hit, (box.xMax - 6 - p.x) / d.x);
    if (d.z > 0 && p.z < box.zMax - 7) hit = std::min(hit, (box.zMax - 6 - p.z) / d.z);
    if (d.z < 0 && p.z > box.zMin + 7) hit = std::min(hit, (box.zMin + 6 - p.z) / d.z);
    open += Saturate(hit / 70.0f);
  }
  return open / count;
}

}  // namespace

LightScene MakeLightScene(const TankLayout& layout) {
  LightScene s;
  s.box = layout.box;
  for (const RockPlace& r : layout.rocks)
    s.casters.push_back({r.centre, r.centre, (r.radii.x + r.radii.y + r.radii.z) / 3 * 0.92f});
  s.casters.push_back({layout.woodFrom, layout.woodTo, layout.woodRadius});
  s.sunTravel = Normalize(V3{0.35f, -1.0f, 0.22f});
  return s;
}

Image BakeLightMap(const Surface& surface, const LightScene& scene, int width, int height, unsigned seed) {
  Image out(width, height);
  V3 toSun = -scene.sunTravel;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      float u = (x + 0.5f) / width, v = (y + 0.5f) / height;
      V3 p = surface.at(u, v);
      V3 n = surface.Normal(u, v);
      V3 lifted = p + n * 0.6f;
      float ndl = std::max(0.0f, Dot(n, toSun));
      float sun = ndl > 0 ? SunVisibility(lifted, toSun, scene) * ndl : 0;
      // Caustics: the surface's web seen along the sunlight, stronger on
      // faces that look up at it.
      float cx = (p.x - p.y * scene.sunTravel.x / scene.sunTravel.y) / 23.0f;
      float cz = (p.z - p.y * scene.sunTravel.z / scene.sunTravel.y) / 23.0f;
      float web = Caustics(cx, cz, 0, 5, 0) * 0.7f + Caustics(cx * 1.9f + 3.1f, cz * 1.9f + 1.7f, 1.3f, 6, 0) * 0.45f;
      float caustic = 0.6f + web * (0.3f + 0.45f * std::max(0.0f, n.y));
      float ao = Occlusion(lifted, n, scene, seed);
      float sky = (0.16f + 0.14f * std::max(0.0f, n.y)) * (0.35f + 0.65f * ao);
      // Deeper water is darker and bluer.
      float depth = Saturate((scene.box.waterY - p.y) / 200.0f);
      float light = sky + 0.5f * sun * caustic * (0.85f + 0.15f * ao);
      light *= 1.0f - 0.25f * depth;
      out.At(x, y) = {Saturate(light * (0.88f - 0.1f * depth)), Saturate(light * 1.0f),
                      Saturate(light * (1.02f + 0.08f * depth)), 1};
    }
  }
  return out;
}

}  // namespace mediagen
