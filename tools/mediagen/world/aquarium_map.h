// The map: which meshes the aquarium holds (the eleven fish, the starfish,
// the tank) and the thirteen instances placed from them.
#pragma once

#include <string>
#include <vector>

#include "scene/map_file.h"
#include "tools/mediagen/core/vec.h"

namespace mediagen {

struct MapModels {
  std::vector<std::string> fishNames;  // in path order
  std::vector<float> fishSizes;        // each fish's size in the map
  float starfishSize = 0;              // and the starfish's (its height is its thickness)
};

// Where the starfish's centre lies once it rests on the sand.
V3 StarfishPosition(float size);

MapFile MakeAquariumMap(const MapModels& models, const std::vector<V3>& pathStarts);

// The map's size of a fish whose body (nose to tail root) should be
// `length` units long, given its model's height to body-length ratio.
float FishMapSize(float length, float heightPerLength);

}  // namespace mediagen
