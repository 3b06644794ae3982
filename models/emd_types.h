// The records a mesh model is made of: what the mesh file stores (materials,
// bones, objects with their positions, normals, texture coordinates and
// face groups) and what the loader derives from it (corners, GPU buffers,
// bounds). The mesh writer takes the stored part of these same records.
#pragma once

#include "core/math_types.h"
#include "media/texture_manager.h"
#include "platform/d3d8/d3d8.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

// The one version of the mesh and animation files there is.
constexpr std::uint16_t kEmdVersion = 0x0300;
constexpr std::uint16_t kEsaVersion = 0x0300;

constexpr std::size_t kEmdNameSize = 64;          // bone and object names, terminator included
constexpr std::uint32_t kMaxModelObjects = 9950;  // objects beyond this are not read
constexpr std::uint32_t kNoParentBone = 0xFFFFFFFFu;

// One bone's pull on a position (or a normal): the vector is the position
// in that bone's space.
struct BoneInfluence {
  std::uint32_t bone;
  float weight;
  Vec3 vector;
};

// A normal and its influences, which are kept but drive nothing: lighting
// uses the normals of the bind pose.
struct EmdNormal {
  Vec3 normal;
  std::vector<BoneInfluence> influences;
};

struct UvPair {
  float u, v;
};

// One distinct way a face uses a position: which of its normals and which
// pair of its first two UV sets (-1 when the position lacks that set).
struct CornerKey {
  std::int32_t normal;
  std::int32_t uv0;
  std::int32_t uv1;

  friend bool operator==(const CornerKey&, const CornerKey&) = default;
};

// A unique position with the normals and texture coordinates the faces
// meeting there choose from (several where smoothing groups or texture
// seams meet).
struct EmdVertex {
  Vec3 position;
  std::vector<BoneInfluence> influences;  // the first one moves the position
  std::vector<EmdNormal> normals;
  std::vector<std::vector<UvPair>> uvSets;
  std::vector<CornerKey> corners;  // built by the loader, in GPU vertex order
};

using IndexTriple = std::array<std::uint32_t, 3>;

// The triangles of one material within an object. Each corner picks a
// position of the object, one of that position's normals and, per UV set,
// one of its texture-coordinate pairs.
struct EmdFaceGroup {
  std::uint32_t faceCount = 0;
  std::vector<IndexTriple> positions;            // faceCount triples
  std::vector<IndexTriple> normals;              // faceCount triples
  std::vector<std::vector<IndexTriple>> uvSets;  // sets of faceCount triples
  int indexBuffer = -1;                          // VertexBufferPool index slot
  std::vector<IndexTriple> corners;              // built by the loader: corner index per face corner
  bool hasAlpha = false;                         // drawn in the transparent pass
  std::int32_t material = -1;                    // -1 = no material
};

struct EmdObject {
  char name[kEmdNameSize] = {};
  std::vector<EmdVertex> vertices;
  std::vector<EmdFaceGroup> faceGroups;
  std::uint32_t cornerCount = 0;           // GPU vertices of the object
  std::vector<std::uint32_t> firstCorner;  // per position: its first GPU vertex
  int vertexBuffer = -1;                   // VertexBufferPool slot
  float radius = 0.0f;
  Vec3 boundsMax{}, boundsMin{}, center{};
};

struct EmdMaterial {
  // Before LoadModelTextures: the file name in name and "Texture\" in
  // folder, index -1. Afterwards the texture manager's references.
  TextureRef texture;
  TextureRef secondTexture;  // name empty when the material has none
  // The file names a second texture (a light map): such surfaces are drawn
  // unlit. Kept apart because loading the textures replaces the names.
  bool hasSecondTexture = false;
  std::uint32_t wrapU = 1;  // non-zero repeats, 0 mirrors
  std::uint32_t wrapV = 1;
  // The file's colours with alpha 1, emissive 0, power 50. Kept with the
  // model; the draw leaves the device's own material in force.
  D3DMATERIAL8 material{};
};

struct PositionKey {
  std::uint32_t time;  // ticks
  Vec3 position;
};

struct RotationKey {
  std::uint32_t time;  // ticks; the sampler uses the position keys' times
  Quaternion rotation;
};

// Keys are in model space: each bone's absolute position and orientation.
struct EmdBone {
  char name[kEmdNameSize] = {};
  std::uint32_t parent = kNoParentBone;  // stored, used by nothing
  std::vector<PositionKey> positionKeys;
  std::vector<RotationKey> rotationKeys;
  Matrix4 matrix{};  // the current pose, identity until the first one
};

// The GPU vertex of the model buffers (format 0x352, stride 56).
struct ModelVertex {
  Vec3 position;
  Vec3 normal;
  D3DCOLOR diffuse;  // always white
  UvPair uv0;        // set 0, or (0, 0)
  UvPair uv1;        // set 1, or (0, 0)
  Vec3 tangent;      // (0, 1, 1) x normal
};
static_assert(sizeof(ModelVertex) == 56, "model vertices fill buffers of stride 56");
