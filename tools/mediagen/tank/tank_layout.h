// Where everything stands in the tank, in world units (the tank model is
// built at its place in the world, so its units are the scene's). The
// camera stands at (-413.3, 12.9, -155.2) looking along +X; the fish swim
// at view depths of about 227 to 359, that is x from about -186 to -54.
// Paths, decor and the map all read their places from here.
#pragma once

#include <vector>

#include "tools/mediagen/core/vec.h"

namespace mediagen {

struct TankBox {
  float xMin = -260, xMax = 20;  // front edge (behind the camera's view) to the back wall
  float zMin = -330, zMax = 20;  // right wall (seen from the camera) to the left wall
  float yBottom = -95;           // underside of the sand
  float floorY = -83;            // the sand's mean height
  float waterY = 100;            // the water surface
  float height = 258.2f * 1.1f;  // the model's height: the map's size times 1.1
  float yTop() const { return yBottom + height; }
  V3 Centre() const { return {(xMin + xMax) / 2, yBottom + height / 2, (zMin + zMax) / 2}; }
};

// A rough shape that paths keep away from and that casts shadow in the
// light maps: a sphere, or a capsule from a to b.
struct Obstacle {
  V3 a, b;
  float radius = 0;
};

struct RockPlace {
  V3 centre;
  V3 radii;  // half extents of the rock's ellipsoid before its noise
  unsigned seed;
};

struct PlantPlace {
  V3 root;
  float height;
  int leaves;
  bool broad;  // broad leaves (sword plant) or long ribbons (eelgrass)
  unsigned seed;
  bool red = false;  // broad leaves of a reddish plant
};

struct TankLayout {
  TankBox box;
  std::vector<RockPlace> rocks;
  std::vector<PlantPlace> plants;
  V3 woodFrom, woodTo;  // the driftwood's ends
  float woodRadius = 7;
  V3 starfish;  // where the starfish lies
  // Everything a fish must keep away from.
  std::vector<Obstacle> Obstacles() const;
};

const TankLayout& Tank();

}  // namespace mediagen
