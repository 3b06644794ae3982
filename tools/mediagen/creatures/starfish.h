// The starfish: five tapering arms on a domed disc, a skeleton of a centre
// and five bones down each arm, and a slow curl of the arms.
#pragma once

#include "tools/mediagen/image/image.h"
#include "tools/mediagen/mesh/model.h"

namespace mediagen {

struct StarfishAssets {
  Model model;
  Image texture;
};

inline constexpr const char* kStarfishName = "Seastar";

StarfishAssets BuildStarfish();

}  // namespace mediagen
