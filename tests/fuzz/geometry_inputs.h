// The meshes, animations and paths the geometry fuzz targets start from:
// the seed generator writes them, and the animation target loads its
// animations into the same mesh the seeds were made for.
#pragma once

#include "geometry/mesh_fixtures.h"
#include "models/animation_writer.h"
#include "models/mesh_writer.h"
#include "paths/track_set.h"
#include "paths/track_writer.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace fuzzing {

// Two bones, a textured sphere-like object and one with a light map.
inline EmdModel SeedModel() {
  EmdModel model = fixtures::SphereModel();
  model.materials.push_back(fixtures::Material("rock.jpg", "RockBlendMap.jpg"));
  model.bones.push_back(fixtures::Bone("Fin", 0));
  model.objects.push_back(fixtures::SphereLike());
  model.objects[1].faceGroups[0].material = 1;
  model.objects[1].vertices[0].influences = {{1, 0.5f, {0, 1, 0}}, {0, 0.5f, {0, 1, 0}}};
  return model;
}

inline std::vector<std::uint8_t> SeedAnimation() {
  EmdModel model = SeedModel();
  model.animLength = 400;
  model.animStep = 100;
  for (std::uint32_t k = 0; k <= 4; ++k) {
    const float a = 0.2f * static_cast<float>(k);
    for (EmdBone& bone : model.bones) {
      bone.positionKeys.push_back({100 * k, {static_cast<float>(k), 0, 0}});
      bone.rotationKeys.push_back({100 * k, {0, std::sin(a), 0, std::cos(a)}});
    }
  }
  return WriteAnimation(model);
}

// Two loops: one of two segments with a pause and a stored target, one of
// a single segment and two extra points.
inline std::vector<std::uint8_t> SeedTracks() {
  std::vector<TrackPath> paths(2);
  for (int i = 0; i < 7; ++i) {
    TrackPoint& p = paths[0].points[i];
    p.position = {10.0f * std::cos(0.9f * i), 2.0f * i, 10.0f * std::sin(0.9f * i)};
    p.speed = 0.5f + 0.1f * i;
  }
  paths[0].pointCount = 7;
  paths[0].closed = true;
  paths[0].points[3].pause = 5.0f;
  paths[0].points[3].hasTarget = true;
  paths[0].points[3].target = {0, 0, 0};
  for (int i = 0; i < 6; ++i) paths[1].points[i] = {{static_cast<float>(i), 0, 1}, 0, false, {}, 0.8f};
  paths[1].pointCount = 6;
  return WriteTracks(paths);
}

}  // namespace fuzzing
