#include "tools/mediagen/tank/surface.h"

#include <algorithm>

namespace mediagen {

V3 Surface::Normal(float u, float v) const {
  const float e = 1e-3f;
  float u0 = u - e, u1 = u + e, v0 = v - e, v1 = v + e;
  if (!closedU) {
    u0 = std::max(u0, 0.0f);
    u1 = std::min(u1, 1.0f);
  }
  v0 = std::max(v0, 0.0f);
  v1 = std::min(v1, 1.0f);
  V3 du = at(u1, v) - at(u0, v), dv = at(u, v1) - at(u, v0);
  V3 n = Cross(du, dv) * normalSign;
  // At a pole one direction vanishes; step inwards and ask there.
  if (Length(n) < 1e-9f) return Normal(u, v < 0.5f ? v + 0.01f : v - 0.01f);
  return Normalize(n);
}

}  // namespace mediagen
