// Reading a mesh file into the model's records.
//
// The file (little-endian, no padding): "emd\0", version 0x0300, a 32-bit
// material count of which the low 16 bits count; the materials (ambient,
// diffuse and specular colours, power, wrap U and V, two texture names);
// the bones (name, parent); the objects (name, positions with influences,
// normals and UV sets, then face groups of position-, normal- and UV-index
// triples). Every count is checked against the bytes left before anything
// is allocated for it.
#include "models/emd_model.h"

#include "core/binary_io.h"
#include "core/vector_math.h"
#include "media/media_names.h"
#include "models/mesh_corners.h"

#include <cstring>

namespace {

constexpr float kMaterialPower = 50.0f;

// Smallest records, used to bound counts before allocating.
constexpr std::uint64_t kMaterialBytes = 3 * 12 + 4 + 4 + 4 + 1 + 1;
constexpr std::uint64_t kBoneBytes = 1 + 4;
constexpr std::uint64_t kObjectBytes = 1 + 4 + 4;
constexpr std::uint64_t kVertexBytes = 12 + 4 + 4 + 4;
constexpr std::uint64_t kInfluenceBytes = 20;
constexpr std::uint64_t kTripleBytes = 12;
constexpr std::uint64_t kFaceGroupBytes = 4 + 4 + 4;

bool ReadInfluences(ByteReader& in, std::uint32_t count, std::vector<BoneInfluence>& out) {
  if (!in.Fits(count, kInfluenceBytes)) return false;
  out.resize(count);
  for (BoneInfluence& influence : out) {
    influence.bone = in.U32();
    influence.weight = in.F32();
    influence.vector = in.ReadVec3();
  }
  return in.ok();
}

bool ReadVertex(ByteReader& in, EmdVertex& vertex) {
  vertex.position = in.ReadVec3();
  const std::uint32_t influenceCount = in.U32();
  if (!ReadInfluences(in, influenceCount, vertex.influences)) return false;

  const std::uint32_t normalCount = in.U32();
  if (!in.Fits(normalCount, 12 + kInfluenceBytes * influenceCount)) return false;
  vertex.normals.resize(normalCount);
  for (EmdNormal& normal : vertex.normals) {
    normal.normal = in.ReadVec3();
    if (!ReadInfluences(in, influenceCount, normal.influences)) return false;
  }

  const std::uint32_t setCount = in.U32();
  if (!in.Fits(setCount, 4)) return false;
  vertex.uvSets.resize(setCount);
  for (std::vector<UvPair>& set : vertex.uvSets) {
    const std::uint32_t pairCount = in.U32();
    if (!in.Fits(pairCount, 8)) return false;
    set.resize(pairCount);
    for (UvPair& pair : set) {
      pair.u = in.F32();
      pair.v = in.F32();
    }
  }
  return in.ok();
}

bool ReadTriples(ByteReader& in, std::uint32_t count, std::vector<IndexTriple>& out) {
  if (!in.Fits(count, kTripleBytes)) return false;
  out.resize(count);
  for (IndexTriple& triple : out) {
    for (std::uint32_t& index : triple) index = in.U32();
  }
  return in.ok();
}

bool ReadFaceGroup(ByteReader& in, EmdFaceGroup& group) {
  group.material = in.I32();
  group.faceCount = in.U32();
  if (!ReadTriples(in, group.faceCount, group.positions) || !ReadTriples(in, group.faceCount, group.normals)) {
    return false;
  }
  const std::uint32_t setCount = in.U32();
  // Sets of a group without faces take no bytes; still, no more of them
  // than bytes are left.
  const std::uint64_t setBytes = kTripleBytes * group.faceCount;
  if (!in.Fits(setCount, setBytes > 0 ? setBytes : 1)) return false;
  group.uvSets.resize(setCount);
  for (std::vector<IndexTriple>& set : group.uvSets) {
    if (!ReadTriples(in, group.faceCount, set)) return false;
  }
  return true;
}

bool ReadObject(ByteReader& in, EmdObject& object) {
  in.String(object.name, sizeof object.name);
  const std::uint32_t vertexCount = in.U32();
  if (!in.Fits(vertexCount, kVertexBytes)) return false;
  object.vertices.resize(vertexCount);
  for (EmdVertex& vertex : object.vertices) {
    if (!ReadVertex(in, vertex)) return false;
  }
  const std::uint32_t groupCount = in.U32();
  if (!in.Fits(groupCount, kFaceGroupBytes)) return false;
  object.faceGroups.resize(groupCount);
  for (EmdFaceGroup& group : object.faceGroups) {
    if (!ReadFaceGroup(in, group)) return false;
  }
  return true;
}

void ReadMaterial(ByteReader& in, EmdMaterial& m) {
  const Vec3 ambient = in.ReadVec3();
  const Vec3 diffuse = in.ReadVec3();
  const Vec3 specular = in.ReadVec3();
  in.F32();  // the stored power; every material shines with kMaterialPower
  m.wrapU = in.U32();
  m.wrapV = in.U32();
  m.texture = TextureRef{};
  m.secondTexture = TextureRef{};
  in.String(m.texture.name, sizeof m.texture.name);
  in.String(m.secondTexture.name, sizeof m.secondTexture.name);
  m.hasSecondTexture = m.secondTexture.name[0] != '\0';
  std::memcpy(m.texture.folder, media_names::kTextureFolder, sizeof media_names::kTextureFolder);
  std::memcpy(m.secondTexture.folder, media_names::kTextureFolder, sizeof media_names::kTextureFolder);
  m.material = D3DMATERIAL8{};
  m.material.Diffuse = {diffuse.x, diffuse.y, diffuse.z, 1.0f};
  m.material.Ambient = {ambient.x, ambient.y, ambient.z, 1.0f};
  m.material.Specular = {specular.x, specular.y, specular.z, 1.0f};
  m.material.Power = kMaterialPower;
}

}  // namespace

HRESULT EmdModel::ReadMesh(const void* data, std::size_t size) {
  objects.clear();
  materials.clear();
  bones.clear();
  objectCount = materialCount = boneCount = 0;
  skin_.clear();

  ByteReader in(data, size);
  char magic[4];
  for (char& c : magic) c = static_cast<char>(in.U8());
  const std::uint16_t version = in.U16();
  if (!in.ok() || std::memcmp(magic, "emd", 4) != 0 || version != kEmdVersion) return E_FAIL;

  const std::uint32_t materialTotal = in.U32() & 0xFFFF;
  if (!in.Fits(materialTotal, kMaterialBytes)) return E_FAIL;
  std::vector<EmdMaterial> readMaterials(materialTotal);
  for (EmdMaterial& m : readMaterials) ReadMaterial(in, m);

  const std::uint32_t boneTotal = in.U32();
  if (!in.Fits(boneTotal, kBoneBytes)) return E_FAIL;
  std::vector<EmdBone> readBones(boneTotal);
  for (EmdBone& bone : readBones) {
    in.String(bone.name, sizeof bone.name);
    bone.parent = in.U32();
    bone.matrix = IdentityMatrix();
  }

  std::uint32_t objectTotal = in.U32();
  if (objectTotal > kMaxModelObjects) objectTotal = kMaxModelObjects;
  if (!in.Fits(objectTotal, kObjectBytes)) return E_FAIL;
  std::vector<EmdObject> readObjects;
  for (std::uint32_t i = 0; i < objectTotal; ++i) {
    EmdObject object;
    if (!ReadObject(in, object)) return E_FAIL;
    // An object whose indices lead outside it is left out; the file's
    // structure is still sound, so the others load.
    if (BuildCorners(object, readMaterials, boneTotal)) readObjects.push_back(std::move(object));
  }
  if (!in.ok()) return E_FAIL;

  materials = std::move(readMaterials);
  materialCount = static_cast<std::uint16_t>(materials.size());
  bones = std::move(readBones);
  boneCount = static_cast<std::uint32_t>(bones.size());
  objects = std::move(readObjects);
  objectCount = static_cast<std::uint32_t>(objects.size());
  BuildSkin();
  ComputeBounds();
  UpdateCenterScale();
  UpdateWorld();
  return S_OK;
}
