// A parametric surface: a function from (u, v) in [0, 1]^2 to a point. The
// tank's opaque decor is made of these, because the same function then
// builds the mesh (a grid over u and v) and tells the light-map baker where
// every texel of the light map lies (the light map is laid over u and v).
#pragma once

#include <functional>

#include "tools/mediagen/core/vec.h"

namespace mediagen {

struct Surface {
  std::function<V3(float u, float v)> at;
  int columns = 16, rows = 16;  // grid cells along u and v
  bool closedU = false;         // u = 1 meets u = 0 (rocks, wood)
  float normalSign = 1;         // flips the normal of du x dv
  float tileU = 1, tileV = 1;   // repeats of the base texture over the surface

  V3 Normal(float u, float v) const;
};

}  // namespace mediagen
