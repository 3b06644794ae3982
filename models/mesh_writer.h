// Writes mesh files that EmdModel::LoadMesh reads back unchanged.
//
// The writer takes the stored part of a model's records (see
// models/emd_types.h); what the loader derives (corners, buffers, bounds,
// hasAlpha, the D3D material's alpha, emissive and power) is not stored:
//   EmdModel m;
//   EmdMaterial& mat = m.materials.emplace_back();
//   std::strcpy(mat.texture.name, "fish_a01.tga");        // at most 127 characters
//   std::strcpy(mat.secondTexture.name, "");               // or a light map
//   mat.material.Ambient = {r, g, b, 1};                   // also Diffuse, Specular
//   mat.material.Power = 0.1f;                             // stored; read back as 50
//   mat.wrapU = mat.wrapV = 1;                             // 1 repeat, 0 mirror
//   EmdBone& bone = m.bones.emplace_back();                // name (<= 63), parent
//   EmdObject& obj = m.objects.emplace_back();             // name (<= 63)
//   EmdVertex& v = obj.vertices.emplace_back();
//   v.position = {...};
//   v.influences = {{bone, weight, positionInBoneSpace}};  // the first one moves it
//   v.normals = {{normal, {/* one influence per position influence */}}};
//   v.uvSets = {{{u, v}, ...}, {{u, v}, ...}};             // set 0 base, set 1 light map
//   EmdFaceGroup& g = obj.faceGroups.emplace_back();
//   g.material = 0;                                        // or -1
//   g.positions = {{a, b, c}, ...};                        // per face: position indices,
//   g.normals = {{0, 0, 0}, ...};                          // normal index of each corner's position,
//   g.uvSets = {{{0, 0, 0}, ...}, ...};                    // per UV set: pair indices
//   std::vector<std::uint8_t> file = WriteMesh(m);
// The material and bone counts are those of the vectors; the face count of
// a group is positions.size(), and normals and every UV-index set must be
// as long. Each normal stores exactly as many influences as its position
// (the format has one count for both): missing ones are written as zeros,
// extra ones are dropped. Clockwise faces (seen from outside) are the
// front faces. Write before LoadModelTextures, which replaces the names.
#pragma once

#include "models/emd_model.h"

#include <cstdint>
#include <vector>

std::vector<std::uint8_t> WriteMesh(const EmdModel& model);
