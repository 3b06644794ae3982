/*
 * Measures a model and builds its objects. ObjectBuilder appends straight to the Object it was
 * given: positions and a face group come first, then the triangles that refer to them by index.
 * Normals and texture coordinates are kept with their position, so their indexes mean something
 * only together with that position's index. The builder holds references to the object and the
 * bone list, and both must outlive it.
 */
#include "tools/mediagen/mesh/model.h"

#include <algorithm>

namespace mediagen {

std::size_t Model::PositionCount() const {
  std::size_t n = 0;
  for (const Object& o : objects) n += o.positions.size();
  return n;
}

// Starts from an inside-out box that the first position replaces. A model without positions keeps
// it, with lo above hi, so check for that before using the extents.
void Model::Bounds(V3& lo, V3& hi) const {
  lo = {1e30f, 1e30f, 1e30f};
  hi = {-1e30f, -1e30f, -1e30f};
  for (const Object& o : objects) {
    for (const Position& p : o.positions) {
      lo = {std::min(lo.x, p.p.x), std::min(lo.y, p.p.y), std::min(lo.z, p.p.z)};
      hi = {std::max(hi.x, p.p.x), std::max(hi.y, p.p.y), std::max(hi.z, p.p.z)};
    }
  }
}

std::uint32_t ObjectBuilder::AddPosition(V3 p, std::uint32_t bone, int second, float secondWeight) {
  Position pos;
  pos.p = p;
  // Bones are unrotated at rest, so a plain subtraction gives the place in the bone's space: x = 5
  // on a bone resting at x = 3 is stored as 2. A secondWeight of 0.25 leaves 0.75 for the first
  // bone.
  pos.influences.push_back({bone, 1.0f - secondWeight, p - bones_[bone].rest});
  if (second >= 0 && secondWeight > 0)
    pos.influences.push_back({static_cast<std::uint32_t>(second), secondWeight, p - bones_[second].rest});
  object_.positions.push_back(std::move(pos));
  return static_cast<std::uint32_t>(object_.positions.size() - 1);
}

std::uint32_t ObjectBuilder::AddStaticPosition(V3 p) {
  Position pos;
  pos.p = p;
  object_.positions.push_back(std::move(pos));
  return static_cast<std::uint32_t>(object_.positions.size() - 1);
}

std::uint32_t ObjectBuilder::NormalIndex(std::uint32_t position, V3 n) {
  auto& normals = object_.positions[position].normals;
  // Normalising first makes vectors that differ only in length share one entry.
  n = Normalize(n);
  for (std::size_t i = 0; i < normals.size(); ++i)
    if (Length(normals[i] - n) < 1e-4f) return static_cast<std::uint32_t>(i);
  normals.push_back(n);
  return static_cast<std::uint32_t>(normals.size() - 1);
}

std::uint32_t ObjectBuilder::UvIndex(std::uint32_t position, int set, Uv uv) {
  auto& sets = object_.positions[position].uvSets;
  // Asking for set 1 first also creates set 0, which stays empty until used.
  if (static_cast<int>(sets.size()) <= set) sets.resize(set + 1);
  auto& pairs = sets[set];
  for (std::size_t i = 0; i < pairs.size(); ++i)
    if (std::abs(pairs[i].u - uv.u) < 1e-6f && std::abs(pairs[i].v - uv.v) < 1e-6f)
      return static_cast<std::uint32_t>(i);
  pairs.push_back(uv);
  return static_cast<std::uint32_t>(pairs.size() - 1);
}

FaceGroup& ObjectBuilder::Group(int group, std::int32_t material, int uvSetCount) {
  if (static_cast<int>(object_.groups.size()) <= group) object_.groups.resize(group + 1);
  FaceGroup& g = object_.groups[group];
  // Material and set count can change only while the group has no triangles; later calls just
  // return it. A call for a higher group may move the list, so do not keep the reference across
  // one.
  if (g.triangles.empty()) {
    g.material = material;
    g.uvSetCount = uvSetCount;
  }
  return g;
}

void ObjectBuilder::AddTriangle(int group, const CornerSpec& a, const CornerSpec& b, const CornerSpec& c, V3 facing) {
  // Group() must have been called for this index before; at() throws for one beyond the list.
  FaceGroup& g = object_.groups.at(group);
  const CornerSpec* corners[3] = {&a, &b, &c};
  Triangle t;
  for (int k = 0; k < 3; ++k) {
    t.c[k].position = corners[k]->position;
    t.c[k].normal = NormalIndex(corners[k]->position, corners[k]->normal);
    t.c[k].uv[0] = UvIndex(corners[k]->position, 0, corners[k]->uv0);
    if (g.uvSetCount > 1) t.c[k].uv[1] = UvIndex(corners[k]->position, 1, corners[k]->uv1);
  }
  // Wind the triangle so that its geometric normal agrees with the normals
  // it was given: clockwise seen from the front in a left-handed frame.
  const auto& P = object_.positions;
  V3 pa = P[t.c[0].position].p, pb = P[t.c[1].position].p, pc = P[t.c[2].position].p;
  V3 geometric = Cross(pb - pa, pc - pa);
  // A zero vector counts as not given, and the sum of the corner normals decides instead.
  if (Dot(facing, facing) == 0) facing = a.normal + b.normal + c.normal;
  // Whole corners are swapped, so normals and coordinates stay with their positions. Corners at
  // (0,0,0), (1,0,0), (0,1,0) give a geometric normal along +z; if the facing is -z, the last two
  // change places.
  if (Dot(geometric, facing) < 0) std::swap(t.c[1], t.c[2]);
  g.triangles.push_back(t);
}

}  // namespace mediagen
