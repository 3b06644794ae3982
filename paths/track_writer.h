// Writes path files that TrackSet::LoadTracks reads back unchanged.
//
// Fill TrackPath records and hand them over, for example:
//   std::vector<TrackPath> loops(2);           // zero-initialised records
//   loops[0].closed = true;
//   loops[0].pointCount = 4;                   // 3n + 1 points: n segments
//   loops[0].points[0] = {{x, y, z}, /*pause*/ 0, /*hasTarget*/ false, {}, /*speed*/ 0.8f};
//   ...
//   std::vector<std::uint8_t> file = WriteTracks(loops);
// Only pointCount points of each path are written, with each point's target
// only when hasTarget is set; segmentLengths and segmentCount are derived by
// the loader and not stored. The two bytes after each point count, which the
// loader skips, carry the first two bytes of the path's first x (zeros for a
// path without points), as in the shipped file.
#pragma once

#include "paths/track_set.h"

#include <cstdint>
#include <span>
#include <vector>

std::vector<std::uint8_t> WriteTracks(std::span<const TrackPath> paths);
