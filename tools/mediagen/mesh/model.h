// The generators' own model: a skinned mesh laid out the way the EMD file
// stores it (unique positions, each with its normals and texture
// coordinates and its bone influences; triangles that index them), a
// skeleton, and a keyframed animation with one track per bone. The export
// turns it into EMD and ESA files; the preview renderer poses and draws it
// exactly as the program's sampler does.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/mediagen/core/vec.h"

namespace mediagen {

struct Influence {
  std::uint32_t bone = 0;
  float weight = 1;
  V3 local;  // the position (or normal) in the bone's space
};

struct Uv {
  float u = 0, v = 0;
};

struct Position {
  V3 p;
  std::vector<Influence> influences;  // the first is the one that moves it
  std::vector<V3> normals;
  std::vector<std::vector<Uv>> uvSets;
};

struct Corner {
  std::uint32_t position = 0, normal = 0;
  std::uint32_t uv[2] = {0, 0};
};

struct Triangle {
  Corner c[3];
};

struct FaceGroup {
  std::int32_t material = -1;
  int uvSetCount = 1;
  std::vector<Triangle> triangles;
};

struct Object {
  std::string name;
  std::vector<Position> positions;
  std::vector<FaceGroup> groups;
};

struct Material {
  V3 ambient{0.6f, 0.6f, 0.6f}, diffuse{0.8f, 0.8f, 0.8f}, specular{0.2f, 0.2f, 0.2f};
  float power = 0.1f;
  bool wrapU = true, wrapV = true;
  std::string texture;   // base texture in Texture\ (empty: none)
  std::string texture2;  // light map (empty: none)
};

struct Bone {
  std::string name;
  std::uint32_t parent = 0xFFFFFFFFu;
  V3 rest;  // where the bone stands in the bind pose (its rotation is identity there)
};

struct Key {
  V3 position;
  Quat rotation;
};

struct Animation {
  std::uint32_t length = 0, step = 0;    // ticks; key k lies at k * step
  std::vector<std::vector<Key>> tracks;  // tracks[bone][key]
};

struct Model {
  std::vector<Material> materials;
  std::vector<Bone> bones;
  std::vector<Object> objects;
  Animation animation;

  std::size_t PositionCount() const;
  // Bounds over every position in the bind pose.
  void Bounds(V3& lo, V3& hi) const;
};

// Builds one object: positions with their influences, then triangles given
// per corner as (position, normal vector, texture coordinates); normals and
// coordinates are shared per position where they are equal.
class ObjectBuilder {
 public:
  ObjectBuilder(Object& object, const std::vector<Bone>& bones) : object_(object), bones_(bones) {}

  // A position moved by `bone` alone, or by `bone` with `second` weighted in
  // (the first influence still decides where it goes).
  std::uint32_t AddPosition(V3 p, std::uint32_t bone, int second = -1, float secondWeight = 0);
  // A position that no bone moves.
  std::uint32_t AddStaticPosition(V3 p);

  struct CornerSpec {
    std::uint32_t position;
    V3 normal;
    Uv uv0, uv1;
  };
  // One triangle in `group` (created on first use with the given material
  // and UV-set count). Front faces wind clockwise as seen from the side the
  // normals point to, or from the side `facing` points to when given.
  void AddTriangle(int group, const CornerSpec& a, const CornerSpec& b, const CornerSpec& c, V3 facing = {});
  FaceGroup& Group(int group, std::int32_t material, int uvSetCount);

 private:
  std::uint32_t NormalIndex(std::uint32_t position, V3 n);
  std::uint32_t UvIndex(std::uint32_t position, int set, Uv uv);
  Object& object_;
  const std::vector<Bone>& bones_;
};

}  // namespace mediagen
