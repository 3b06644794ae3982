// Writes animation files that EmdModel::LoadAnimation reads back unchanged.
//
// The writer takes the model's animLength and animStep (ticks) and, for
// every bone in order, its positionKeys and rotationKeys:
//   model.animLength = 2666;
//   model.animStep = 33;                    // the sampler takes key i at time ~ i * step
//   for (EmdBone& bone : model.bones) {
//     bone.positionKeys.push_back({time, {x, y, z}});        // model space
//     bone.rotationKeys.push_back({time, {qx, qy, qz, qw}});  // unit quaternion
//   }
//   std::vector<std::uint8_t> file = WriteAnimation(model);
// Both tracks of a bone must hold the same number of keys (the loader
// refuses a file where they differ), with times that do not decrease. The
// file has one track pair per bone and no bone count: it belongs to meshes
// with exactly these bones.
#pragma once

#include "models/emd_model.h"

#include <cstdint>
#include <vector>

std::vector<std::uint8_t> WriteAnimation(const EmdModel& model);
