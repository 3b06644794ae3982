// The eleven fish paths: closed loops of cubic Bezier segments through the
// open water of the tank, at the depths the camera sees best, each with
// its own height, shape and pace so that the fish cross and overtake
// one another.
#pragma once

#include <vector>

#include "paths/track_set.h"

namespace mediagen {

constexpr int kFishPathCount = 11;

std::vector<TrackPath> MakeFishPaths();

// The smallest clearance (world units) between a path and the tank's walls,
// floor, surface and decor, sampled along its curve.
float PathClearance(const TrackPath& path);
// The length of a path along its curve.
float PathLength(const TrackPath& path);

}  // namespace mediagen
