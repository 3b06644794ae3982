/*
 * Converts the generators' model into the EmdModel that the file writers take, and returns the
 * bytes they produce. FillMesh copies bones, positions, normals and coordinates in their order,
 * which lets the indexes that refer to them go over unchanged. The animation goes through a second
 * EmdModel whose bones are given nothing but keys, so it too relies on the order of the bones.
 */
#include "tools/mediagen/mesh/model_export.h"

#include <algorithm>
#include <cstring>

#include "models/animation_writer.h"
#include "models/emd_model.h"
#include "models/mesh_writer.h"

namespace mediagen {

namespace {

Vec3 ToVec3(V3 v) { return {v.x, v.y, v.z}; }

// Cuts a name that does not fit and ends it with a zero: with room for 4 bytes, "Tank" is stored
// as "Tan". The capacity must be at least 1, or the subtraction wraps around.
void CopyName(char* out, std::size_t capacity, const std::string& name) {
  std::size_t n = std::min(name.size(), capacity - 1);
  std::memcpy(out, name.data(), n);
  out[n] = '\0';
}

void FillMesh(const Model& model, EmdModel& m) {
  for (const Material& src : model.materials) {
    EmdMaterial& mat = m.materials.emplace_back();
    // sizeof gives the capacity only because these names are arrays inside the structs; with a
    // pointer it would be the pointer's size.
    CopyName(mat.texture.name, sizeof mat.texture.name, src.texture);
    CopyName(mat.secondTexture.name, sizeof mat.secondTexture.name, src.texture2);
    mat.material.Ambient = {src.ambient.x, src.ambient.y, src.ambient.z, 1};
    mat.material.Diffuse = {src.diffuse.x, src.diffuse.y, src.diffuse.z, 1};
    mat.material.Specular = {src.specular.x, src.specular.y, src.specular.z, 1};
    mat.material.Power = src.power;
    mat.wrapU = src.wrapU ? 1 : 0;
    mat.wrapV = src.wrapV ? 1 : 0;
  }
  for (const Bone& src : model.bones) {
    EmdBone& bone = m.bones.emplace_back();
    CopyName(bone.name, sizeof bone.name, src.name);
    bone.parent = src.parent;
  }
  for (const Object& src : model.objects) {
    EmdObject& obj = m.objects.emplace_back();
    CopyName(obj.name, sizeof obj.name, src.name);
    // A vertex is written for each position, even one no triangle uses, since leaving one out
    // would shift the indexes of those after it.
    for (const Position& p : src.positions) {
      EmdVertex& v = obj.vertices.emplace_back();
      v.position = ToVec3(p.p);
      for (const Influence& in : p.influences) v.influences.push_back({in.bone, in.weight, ToVec3(in.local)});
      for (V3 n : p.normals) {
        EmdNormal& en = v.normals.emplace_back();
        en.normal = ToVec3(n);
        // Bones stand unrotated in the bind pose, so a normal is the same
        // in every bone's space.
        for (const Influence& in : p.influences) en.influences.push_back({in.bone, in.weight, ToVec3(n)});
      }
      for (const auto& set : p.uvSets) {
        auto& pairs = v.uvSets.emplace_back();
        for (const Uv& uv : set) pairs.push_back({uv.u, uv.v});
      }
    }
    for (const FaceGroup& g : src.groups) {
      // ObjectBuilder::Group can leave unused groups behind when it grows the list. They are
      // dropped, so model groups 0 and 2 become file groups 0 and 1.
      if (g.triangles.empty()) continue;
      EmdFaceGroup& eg = obj.faceGroups.emplace_back();
      eg.material = g.material;
      eg.faceCount = static_cast<std::uint32_t>(g.triangles.size());
      // A corner has room for two coordinate indexes, so uvSetCount must not exceed 2.
      eg.uvSets.resize(g.uvSetCount);
      for (const Triangle& t : g.triangles) {
        // Positions, normals and coordinate sets are parallel lists: entry i in each belongs to
        // the same triangle, with its corners in the same order.
        eg.positions.push_back({t.c[0].position, t.c[1].position, t.c[2].position});
        eg.normals.push_back({t.c[0].normal, t.c[1].normal, t.c[2].normal});
        for (int s = 0; s < g.uvSetCount; ++s) eg.uvSets[s].push_back({t.c[0].uv[s], t.c[1].uv[s], t.c[2].uv[s]});
      }
    }
  }
}

}  // namespace

std::vector<std::uint8_t> ExportMesh(const Model& model) {
  EmdModel m;
  FillMesh(model, m);
  return WriteMesh(m);
}

std::vector<std::uint8_t> ExportAnimation(const Model& model) {
  EmdModel m;
  const Animation& a = model.animation;
  m.animLength = a.length;
  m.animStep = a.step;
  for (std::size_t b = 0; b < model.bones.size(); ++b) {
    EmdBone& bone = m.bones.emplace_back();
    // The animation must have a track for each bone, as the index is not checked. An empty track
    // gives a bone without keys.
    const auto& keys = a.tracks[b];
    for (std::size_t k = 0; k < keys.size(); ++k) {
      // Keys carry no time of their own; it follows from their place. With a step of 100, key 3
      // lies at 300.
      std::uint32_t time = static_cast<std::uint32_t>(k) * a.step;
      bone.positionKeys.push_back({time, ToVec3(keys[k].position)});
      const Quat& q = keys[k].rotation;
      bone.rotationKeys.push_back({time, {q.x, q.y, q.z, q.w}});
    }
  }
  return WriteAnimation(m);
}

}  // namespace mediagen
