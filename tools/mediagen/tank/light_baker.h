// Bakes the light that reaches the tank's opaque surfaces into light maps:
// soft sky light from above dimmed where the decor crowds it (ambient
// occlusion), sunlight through the water with the decor's shadows, and the
// web of caustics it throws on everything that faces up. The program draws
// these surfaces unlit and multiplies the map in at double strength, so a
// texel of 0.5 leaves the base texture as it is.
#pragma once

#include <vector>

#include "tools/mediagen/image/image.h"
#include "tools/mediagen/tank/surface.h"
#include "tools/mediagen/tank/tank_layout.h"

namespace mediagen {

struct LightScene {
  TankBox box;
  std::vector<Obstacle> casters;  // spheres and capsules that shade
  V3 sunTravel;                   // direction the sunlight travels (downwards)
};

LightScene MakeLightScene(const TankLayout& layout);

// The light map of a surface, width x height texels over (u, v).
Image BakeLightMap(const Surface& surface, const LightScene& scene, int width, int height, unsigned seed);

}  // namespace mediagen
