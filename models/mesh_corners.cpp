/*
 * Gives each distinct combination of position, normal and UV pairs that an object's faces use one
 * GPU vertex, and turns the file's index triples into 16-bit indices to those vertices.
 * BuildCorners runs first: it checks the indices, collects each position's corners and numbers the
 * vertices. WriteObjectVertices and WriteGroupIndices read those results without checking them
 * again, so they need an object for which BuildCorners answered true. Both depend on one order:
 * positions as stored, and within a position its corners by first use.
 */
#include "models/mesh_corners.h"

#include "core/vector_math.h"

#include <cstring>

bool HasAlphaTexture(const char* name) {
  const std::size_t length = std::strlen(name);
  // An empty name has no last character to look at. "stone2.jpg" ends in g and counts as opaque,
  // "fish_a01.tga" as alpha.
  if (length == 0) return false;
  const char last = name[length - 1];
  return last == 'A' || last == 'a' || last == 's' || last == 'S';
}

namespace {

// The corner of one face corner: its key, found in or added to the
// position's list; -1 when the face's indices lead outside the arrays.
std::int32_t CornerOf(EmdObject& object, const EmdFaceGroup& group, std::size_t face, int c, std::uint32_t& total) {
  const std::uint32_t p = group.positions[face][c];
  if (p >= object.vertices.size()) return -1;
  EmdVertex& vertex = object.vertices[p];
  const std::uint32_t n = group.normals[face][c];
  if (n >= vertex.normals.size() || vertex.uvSets.size() > group.uvSets.size()) return -1;

  CornerKey key{static_cast<std::int32_t>(n), -1, -1};
  for (std::size_t set = 0; set < 2 && set < vertex.uvSets.size(); ++set) {
    const std::uint32_t uv = group.uvSets[set][face][c];
    if (uv >= vertex.uvSets[set].size()) return -1;
    (set == 0 ? key.uv0 : key.uv1) = static_cast<std::int32_t>(uv);
  }
  // Faces that agree in the whole key share a vertex. At a texture seam the keys (0, 4, -1) and
  // (0, 5, -1) become corners 0 and 1 of the same position.
  for (std::size_t i = 0; i < vertex.corners.size(); ++i) {
    if (vertex.corners[i] == key) return static_cast<std::int32_t>(i);
  }
  // total runs over the whole object and grows only for new corners, so the highest vertex index
  // is 65534.
  if (++total > kMaxObjectCorners) return -1;
  vertex.corners.push_back(key);
  return static_cast<std::int32_t>(vertex.corners.size() - 1);
}

}  // namespace

bool BuildCorners(EmdObject& object, const std::vector<EmdMaterial>& materials, std::uint32_t boneCount) {
  for (EmdVertex& vertex : object.vertices) {
    vertex.corners.clear();
    for (const BoneInfluence& influence : vertex.influences) {
      if (influence.bone >= boneCount) return false;
    }
  }
  std::uint32_t total = 0;
  for (EmdFaceGroup& group : object.faceGroups) {
    // The cast keeps the comparison signed; against a plain size_t, -1 would turn into a huge
    // number and be refused.
    if (group.material < -1 || group.material >= static_cast<std::int64_t>(materials.size())) return false;
    if (group.positions.size() < group.faceCount || group.normals.size() < group.faceCount) return false;
    for (const std::vector<IndexTriple>& set : group.uvSets) {
      if (set.size() < group.faceCount) return false;
    }
    group.hasAlpha = group.material != -1 && HasAlphaTexture(materials[group.material].texture.name);
    group.corners.resize(group.faceCount);
    for (std::size_t face = 0; face < group.faceCount; ++face) {
      for (int c = 0; c < 3; ++c) {
        const std::int32_t corner = CornerOf(object, group, face, c, total);
        if (corner < 0) return false;
        group.corners[face][c] = static_cast<std::uint32_t>(corner);
      }
    }
  }
  object.firstCorner.resize(object.vertices.size());
  // Running sum: corner counts 2, 0, 3 give firstCorner 0, 2, 2 and cornerCount 5. A position no
  // face uses takes no vertex.
  std::uint32_t first = 0;
  for (std::size_t p = 0; p < object.vertices.size(); ++p) {
    object.firstCorner[p] = first;
    first += static_cast<std::uint32_t>(object.vertices[p].corners.size());
  }
  object.cornerCount = first;
  return true;
}

void WriteObjectVertices(const EmdObject& object, ModelVertex* out) {
  for (const EmdVertex& vertex : object.vertices) {
    for (const CornerKey& corner : vertex.corners) {
      ModelVertex& v = *out++;
      v.position = vertex.position;
      v.normal = vertex.normals[corner.normal].normal;
      v.diffuse = 0xFFFFFFFFu;
      v.uv0 = corner.uv0 < 0 ? UvPair{0, 0} : vertex.uvSets[0][corner.uv0];
      v.uv1 = corner.uv1 < 0 ? UvPair{0, 0} : vertex.uvSets[1][corner.uv1];
      v.tangent = Cross(Vec3{0, 1, 1}, v.normal);
    }
  }
}

// out needs room for three indices per face. A position whose firstCorner is 2, used with its
// corner 1, gives index 3.
void WriteGroupIndices(const EmdObject& object, const EmdFaceGroup& group, std::uint16_t* out) {
  for (std::size_t face = 0; face < group.faceCount; ++face) {
    for (int c = 0; c < 3; ++c) {
      *out++ = static_cast<std::uint16_t>(object.firstCorner[group.positions[face][c]] + group.corners[face][c]);
    }
  }
}
