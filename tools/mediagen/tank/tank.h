// The tank: one model of many objects standing at its place in the world
// (sand, walls, rocks, pebbles, driftwood, plants, the water surface and a
// haze plane), its textures and light maps, and the plants' sway.
#pragma once

#include <string>
#include <vector>

#include "tools/mediagen/image/image.h"
#include "tools/mediagen/mesh/model.h"

namespace mediagen {

struct NamedImage {
  std::string name;  // file name in Texture\ (.jpg or .tga)
  Image image;
};

struct TankAssets {
  Model model;
  std::vector<NamedImage> textures;
};

TankAssets BuildTank();

}  // namespace mediagen
