// The whole aquarium seen from the camera, drawn by the preview renderer:
// the tank, the starfish, and every fish somewhere along its path.
#pragma once

#include <vector>

#include "paths/track_set.h"
#include "scene/map_file.h"
#include "tools/mediagen/creatures/fish.h"
#include "tools/mediagen/creatures/starfish.h"
#include "tools/mediagen/image/image.h"
#include "tools/mediagen/tank/tank.h"

namespace mediagen {

struct AquariumParts {
  const TankAssets* tank = nullptr;
  const std::vector<FishAssets>* fish = nullptr;
  const std::vector<std::string>* fishTextures = nullptr;
  const StarfishAssets* starfish = nullptr;
  const std::vector<TrackPath>* paths = nullptr;
  const MapFile* map = nullptr;
};

// `moment` (0..1) chooses where along its path each fish is.
Image RenderAquarium(const AquariumParts& parts, int width, int height, float moment);

}  // namespace mediagen
