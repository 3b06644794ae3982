/*
 * Loads a mesh in two stages and derives what drawing and animation need from it. ReadMesh,
 * reached through LoadMesh or ReadMeshFile, fills the records and calls BuildSkin and
 * ComputeBounds while every record is still present. BuildMeshBuffers then turns the corner data
 * into vertex and index buffers and drops that data, so it has to come after a successful read and
 * can run only once for each.
 */
#include "models/emd_model.h"

#include "core/binary_io.h"
#include "core/vector_math.h"
#include "graphics/vertex_buffer_pool.h"
#include "models/mesh_corners.h"

#include <cstdio>
#include <cstdlib>

EmdModel::EmdModel() : rotation(IdentityMatrix()), centerScale(IdentityMatrix()), world(IdentityMatrix()) {}

namespace {

// The whole file: the caller's malloc'd buffer, or the named file read
// from disk into bytes.
bool ObtainFile(const char* path, void*& buffer, std::size_t& size, std::vector<char>& bytes) {
  if (buffer != nullptr) return true;
  if (!ReadFileBytes(path, bytes)) {
    std::fputs("Couldn't open the model file.\n", stderr);
    return false;
  }
  // The pointer now leads into bytes, so bytes must outlive every use of buffer, and buffer must
  // not be passed to free.
  buffer = bytes.data();
  size = bytes.size();
  return true;
}

// Empties v and gives its memory back (clear() would keep the capacity).
template <class T>
void Release(std::vector<T>& v) {
  std::vector<T>().swap(v);
}

}  // namespace

HRESULT EmdModel::LoadMesh(const char* path, void* buffer, std::size_t size) {
  HRESULT result;
  if (buffer != nullptr) {
    result = ReadMeshFile(buffer, size);
  } else {
    // This branch cannot go through ReadMeshFile, which frees its buffer: here fileBytes owns the
    // memory and releases it at the end of the block.
    ForgetPlacementAndAnimation();
    std::vector<char> fileBytes;
    if (!ObtainFile(path, buffer, size, fileBytes)) return E_FAIL;
    result = ReadMesh(buffer, size);
  }
  if (FAILED(result)) return result;
  BuildMeshBuffers();
  return S_OK;
}

HRESULT EmdModel::ReadMeshFile(void* buffer, std::size_t size) {
  // Comes before ReadMesh, whose last steps rebuild centerScale and world from the new bounds;
  // resetting afterwards would wipe them.
  ForgetPlacementAndAnimation();
  const HRESULT result = ReadMesh(buffer, size);
  std::free(buffer);
  return result;
}

void EmdModel::ForgetPlacementAndAnimation() {
  rotation = centerScale = world = IdentityMatrix();
  boneCount = 0;
  animLoaded = false;
}

void EmdModel::BuildMeshBuffers() {
  for (EmdObject& object : objects) {
    if (object.cornerCount > 0) {
      g_vertexBufferPool.CreateBuffer(object.vertexBuffer, kFvfModelVertex, object.cornerCount);
      if (auto* vertices = static_cast<ModelVertex*>(g_vertexBufferPool.LockBuffer(object.vertexBuffer))) {
        WriteObjectVertices(object, vertices);
        g_vertexBufferPool.UnlockBuffer(object.vertexBuffer);
      }
    }
    for (EmdFaceGroup& group : object.faceGroups) {
      if (group.faceCount == 0) continue;
      // Three indices per triangle, so 12 faces take 36. They fit 16 bits because BuildCorners
      // refuses an object of more than 65535 corners.
      g_vertexBufferPool.CreateIndices(group.indexBuffer, 3 * group.faceCount);
      if (auto* indices = static_cast<std::uint16_t*>(g_vertexBufferPool.LockIndices(group.indexBuffer))) {
        WriteGroupIndices(object, group, indices);
        g_vertexBufferPool.UnlockIndices(group.indexBuffer);
      }
    }
    // Last for each object, since both Write calls above read the corner lists.
    ReleaseBufferSources(object);
  }
}

// The buffers hold the corners now, and the animation moves them from the
// skin: of the file's records the positions stay (the bounds are theirs).
// A model's influences, normals, texture coordinates and face indices are
// several times the size of its buffers (about 5 MB for the scene).
void EmdModel::ReleaseBufferSources(EmdObject& object) {
  for (EmdVertex& vertex : object.vertices) {
    Release(vertex.influences);
    Release(vertex.normals);
    Release(vertex.uvSets);
    Release(vertex.corners);
  }
  for (EmdFaceGroup& group : object.faceGroups) {
    Release(group.positions);
    Release(group.normals);
    Release(group.uvSets);
    Release(group.corners);
  }
  Release(object.firstCorner);
}

HRESULT EmdModel::ComputeBounds() {
  if (objects.empty()) return E_FAIL;
  std::size_t first = 0;
  while (first < objects.size() && objects[first].vertices.empty()) ++first;
  // Objects without a single position are no error; the model's bounds simply keep their earlier
  // values.
  if (first == objects.size()) return S_OK;
  // Seeded from a real position, not zero: a model spanning x 5 to 9 would otherwise get a minimum
  // of 0.
  boundsMax = boundsMin = objects[first].vertices[0].position;
  for (std::size_t i = first; i < objects.size(); ++i) {
    EmdObject& object = objects[i];
    if (object.vertices.empty()) continue;
    Vec3 hi = object.vertices[0].position, lo = hi;
    for (const EmdVertex& vertex : object.vertices) {
      const Vec3& p = vertex.position;
      if (p.x > hi.x) hi.x = p.x;
      if (p.y > hi.y) hi.y = p.y;
      if (p.z > hi.z) hi.z = p.z;
      if (p.x < lo.x) lo.x = p.x;
      if (p.y < lo.y) lo.y = p.y;
      if (p.z < lo.z) lo.z = p.z;
    }
    if (hi.x > boundsMax.x) boundsMax.x = hi.x;
    if (hi.y > boundsMax.y) boundsMax.y = hi.y;
    if (hi.z > boundsMax.z) boundsMax.z = hi.z;
    if (lo.x < boundsMin.x) boundsMin.x = lo.x;
    if (lo.y < boundsMin.y) boundsMin.y = lo.y;
    if (lo.z < boundsMin.z) boundsMin.z = lo.z;
    object.boundsMax = hi;
    object.boundsMin = lo;
    // The middle of the box: lo.x 2 and hi.x 6 give 2 + 0.5 * 4 = 4. The radius reaches from there
    // to a box corner, so the sphere encloses the whole box.
    object.center = AddVec3(lo, ScaleVec3(0.5f, SubtractVec3(hi, lo)));
    object.radius = Distance(hi, object.center);
  }
  return S_OK;
}

void EmdModel::BuildSkin() {
  skin_.assign(objects.size(), {});
  for (std::size_t i = 0; i < objects.size(); ++i) {
    std::vector<SkinEntry>& entries = skin_[i];
    entries.reserve(objects[i].vertices.size());
    bool moves = false;
    for (const EmdVertex& vertex : objects[i].vertices) {
      // Unskinned positions get an entry too, because the corner counts locate each position's GPU
      // vertices: counts 2, 1, 3 start at 0, 2 and 3.
      SkinEntry entry{kUnskinned, Vec3{}, static_cast<std::uint32_t>(vertex.corners.size())};
      if (!vertex.influences.empty()) {
        entry.bone = vertex.influences[0].bone;
        entry.vector = vertex.influences[0].vector;
        moves = true;
      }
      entries.push_back(entry);
    }
    // Only the entries go; the empty slot stays, keeping skin_ parallel to objects.
    if (!moves) Release(entries);  // nothing to skin
  }
}
