// Small meshes built in code, for the model tests and the fuzz seeds.
#pragma once

#include "models/emd_model.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace fixtures {

inline EmdMaterial Material(const char* texture, const char* second = "") {
  EmdMaterial m;
  std::strcpy(m.texture.name, texture);
  std::strcpy(m.secondTexture.name, second);
  m.material.Ambient = {0.2f, 0.3f, 0.4f, 1.0f};
  m.material.Diffuse = {0.5f, 0.6f, 0.7f, 1.0f};
  m.material.Specular = {0.8f, 0.9f, 1.0f, 1.0f};
  m.material.Power = 50.0f;
  return m;
}

inline EmdBone Bone(const char* name, std::uint32_t parent = kNoParentBone) {
  EmdBone bone;
  std::strcpy(bone.name, name);
  bone.parent = parent;
  return bone;
}

// A double pyramid standing in for a sphere: a north and a south pole and
// four positions on the equator. The poles carry one UV pair per face
// around them; the equator's first position sits on the texture seam and
// carries two (u = 0 and u = 1); the second position has a second normal,
// used by the lower faces. All positions have a second UV set of one pair
// and follow bone 0. 14 distinct corners: 4 + 4 + 2 + 2 + 1 + 1.
inline EmdObject SphereLike() {
  EmdObject object;
  std::strcpy(object.name, "Ball");
  const Vec3 positions[6] = {{0, 1, 0}, {0, -1, 0}, {1, 0, 0}, {0, 0, 1}, {-1, 0, 0}, {0, 0, -1}};
  for (int p = 0; p < 6; ++p) {
    EmdVertex& v = object.vertices.emplace_back();
    v.position = positions[p];
    v.influences = {{0, 1.0f, positions[p]}};
    v.normals = {{positions[p], {{0, 1.0f, positions[p]}}}};
    std::vector<UvPair> base;
    if (p < 2) {
      for (int k = 0; k < 4; ++k) base.push_back({0.125f + 0.25f * static_cast<float>(k), p == 0 ? 0.0f : 1.0f});
    } else {
      base.push_back({0.25f * static_cast<float>(p - 2), 0.5f});
      if (p == 2) base.push_back({1.0f, 0.5f});
    }
    v.uvSets = {base, {{0.5f, 0.5f}}};
  }
  object.vertices[3].normals.push_back({{0, -0.5f, 1}, {{0, 1.0f, {0, 0, 1}}}});

  EmdFaceGroup& group = object.faceGroups.emplace_back();
  group.material = 0;
  group.uvSets.resize(2);
  for (int k = 0; k < 4; ++k) {
    const std::uint32_t here = 2 + k, next = 2 + (k + 1) % 4;
    const std::uint32_t hereUv = 0, nextUv = k == 3 ? 1 : 0;  // round the seam onto u = 1
    group.positions.push_back({0, here, next});
    group.normals.push_back({0, 0, 0});
    group.uvSets[0].push_back({static_cast<std::uint32_t>(k), hereUv, nextUv});
    group.uvSets[1].push_back({0, 0, 0});
    group.positions.push_back({1, next, here});
    group.normals.push_back({0, next == 3 ? 1u : 0u, here == 3 ? 1u : 0u});
    group.uvSets[0].push_back({static_cast<std::uint32_t>(k), nextUv, hereUv});
    group.uvSets[1].push_back({0, 0, 0});
  }
  group.faceCount = static_cast<std::uint32_t>(group.positions.size());
  return object;
}

// A model of the sphere-like object with one material and one bone.
inline EmdModel SphereModel(const char* texture = "ball.tga") {
  EmdModel model;
  model.materials.push_back(Material(texture));
  model.bones.push_back(Bone("Root"));
  model.objects.push_back(SphereLike());
  return model;
}

// A malloc'd copy of a file, for the loaders that take over their buffer.
inline void* MallocCopy(const std::vector<std::uint8_t>& bytes) {
  void* copy = std::malloc(bytes.empty() ? 1 : bytes.size());
  if (!bytes.empty()) std::memcpy(copy, bytes.data(), bytes.size());
  return copy;
}

}  // namespace fixtures
