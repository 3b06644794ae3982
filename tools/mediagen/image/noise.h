// Deterministic noise for textures and shapes. Every function is a pure
// function of its arguments and seed; the periodic variants tile exactly
// over the given lattice period, so repeating textures show no seam.
#pragma once

#include <cstdint>

namespace mediagen {

// Smooth value noise in [0, 1]. period > 0 makes it repeat every period
// lattice cells along each axis.
float ValueNoise2(float x, float y, std::uint32_t seed, int period = 0);
float ValueNoise3(float x, float y, float z, std::uint32_t seed);
// Sum of octaves, normalised to [0, 1].
float Fbm2(float x, float y, std::uint32_t seed, int octaves, int period = 0);
float Fbm3(float x, float y, float z, std::uint32_t seed, int octaves);
// The bright web of light that sunlight makes through a rippled surface:
// cellular distance bands, in [0, 1], periodic over `period` cells.
float Caustics(float x, float y, float time, std::uint32_t seed, int period);

}  // namespace mediagen
