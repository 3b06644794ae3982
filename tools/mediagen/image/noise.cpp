/*
 * Makes repeatable noise from a hash of whole-number grid positions and a seed, with no stored
 * state, so equal arguments give equal results. The value noise functions blend the hashed values
 * at the corners of a cell, and the Fbm functions add layers of that at doubling frequency.
 * Caustics uses the same hash to place moving points and lights the borders between them. A
 * positive period repeats the grid, which lets the two-dimensional patterns tile.
 */
#include "tools/mediagen/image/noise.h"

#include <algorithm>
#include <cmath>

namespace mediagen {

namespace {

std::uint32_t Hash(std::int32_t x, std::int32_t y, std::int32_t z, std::uint32_t seed) {
  std::uint32_t h = seed * 0x27D4EB2Du;
  h ^= static_cast<std::uint32_t>(x) * 0x85EBCA6Bu;
  h = (h << 13) | (h >> 19);
  h ^= static_cast<std::uint32_t>(y) * 0xC2B2AE35u;
  h = (h << 11) | (h >> 21);
  h ^= static_cast<std::uint32_t>(z) * 0x165667B1u;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  h *= 0x297A2D39u;
  h ^= h >> 15;
  return h;
}

// Keeps the top 24 bits, which a float holds exactly, so the result stays below 1.
float Unit(std::uint32_t h) { return static_cast<float>(h >> 8) * (1.0f / 16777216.0f); }
// Its slope and curvature are zero at 0 and 1, so neighbouring cells join without a crease.
float Fade(float t) { return t * t * t * (t * (t * 6 - 15) + 10); }
int Wrap(int i, int period) { return period > 0 ? ((i % period) + period) % period : i; }

}  // namespace

float ValueNoise2(float x, float y, std::uint32_t seed, int period) {
  int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
  float fx = Fade(x - ix), fy = Fade(y - iy);
  auto v = [&](int dx, int dy) { return Unit(Hash(Wrap(ix + dx, period), Wrap(iy + dy, period), 0, seed)); };
  float a = v(0, 0) + (v(1, 0) - v(0, 0)) * fx;
  float b = v(0, 1) + (v(1, 1) - v(0, 1)) * fx;
  return a + (b - a) * fy;
}

float ValueNoise3(float x, float y, float z, std::uint32_t seed) {
  int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y)), iz = static_cast<int>(std::floor(z));
  float fx = Fade(x - ix), fy = Fade(y - iy), fz = Fade(z - iz);
  auto v = [&](int dx, int dy, int dz) { return Unit(Hash(ix + dx, iy + dy, iz + dz, seed)); };
  auto plane = [&](int dz) {
    float a = v(0, 0, dz) + (v(1, 0, dz) - v(0, 0, dz)) * fx;
    float b = v(0, 1, dz) + (v(1, 1, dz) - v(0, 1, dz)) * fx;
    return a + (b - a) * fy;
  };
  float p = plane(0), q = plane(1);
  return p + (q - p) * fz;
}

float Fbm2(float x, float y, std::uint32_t seed, int octaves, int period) {
  float sum = 0, amp = 1, norm = 0;
  for (int o = 0; o < octaves; ++o) {
    sum += ValueNoise2(x, y, seed + o * 101u, period) * amp;
    norm += amp;
    amp *= 0.5f;
    x *= 2;
    y *= 2;
    // The coordinates have doubled, so the period must double too for the layer to repeat over the
    // same distance.
    if (period > 0) period *= 2;
  }
  // Dividing by the total weight, 1.75 for three octaves, keeps the result in 0..1. At least one
  // octave is needed.
  return sum / norm;
}

float Fbm3(float x, float y, float z, std::uint32_t seed, int octaves) {
  float sum = 0, amp = 1, norm = 0;
  for (int o = 0; o < octaves; ++o) {
    sum += ValueNoise3(x, y, z, seed + o * 101u) * amp;
    norm += amp;
    amp *= 0.5f;
    x *= 2;
    y *= 2;
    z *= 2;
  }
  return sum / norm;
}

float Caustics(float x, float y, float time, std::uint32_t seed, int period) {
  // Distance to the nearest and second-nearest feature point of a jittered
  // grid; light gathers along the cell borders where the two are close.
  int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
  float d1 = 9, d2 = 9;
  for (int dy = -1; dy <= 1; ++dy) {
    for (int dx = -1; dx <= 1; ++dx) {
      int cx = ix + dx, cy = iy + dy;
      // The hash takes the wrapped cell but the position below uses the unwrapped one, so points
      // across the seam stay beside their neighbours.
      std::uint32_t h = Hash(Wrap(cx, period), Wrap(cy, period), 7, seed);
      float phase = Unit(h) * 6.2831853f;
      float px = cx + 0.5f + 0.38f * std::sin(phase + time);
      float py = cy + 0.5f + 0.38f * std::cos(phase * 1.3f + time);
      float d = std::hypot(px - x, py - y);
      if (d < d1) {
        d2 = d1;
        d1 = d;
      } else if (d < d2) {
        d2 = d;
      }
    }
  }
  float edge = d2 - d1;
  // Full light on a border, fading to none where the distances differ by 0.25; a difference of 0.1
  // gives 0.6.
  return std::clamp(1.0f - edge * 4.0f, 0.0f, 1.0f);
}

}  // namespace mediagen
