// Keyframe animation: loading the key tracks of every bone and posing the
// model at its animation time.
//
// The file (little-endian, no padding): "esa\0", version 0x0300, the length
// and the key step in ticks, then per bone of the mesh, in the bones'
// order, a position track (count, then time and x, y, z per key) and a
// rotation track (count, then time and quaternion x, y, z, w per key). The
// file carries no bone count: the mesh's bones say how many tracks follow.
//
// Posing is rigid: every position follows the first bone that influences
// it, whatever that influence's weight; normals keep their bind pose.
#include "models/emd_model.h"

#include "core/binary_io.h"
#include "core/d3dx_math.h"
#include "graphics/vertex_buffer_pool.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr std::uint64_t kPositionKeyBytes = 16;
constexpr std::uint64_t kRotationKeyBytes = 20;
// Wrapping a time far beyond the length by repeated subtraction would
// never end in floats; after this many steps the remainder is taken at once.
constexpr int kWrapSteps = 64;

}  // namespace

HRESULT EmdModel::ReadAnimation(const void* data, std::size_t size) {
  ByteReader in(data, size);
  char magic[4];
  for (char& c : magic) c = static_cast<char>(in.U8());
  const std::uint16_t version = in.U16();
  if (!in.ok() || std::memcmp(magic, "esa", 4) != 0 || version != kEsaVersion) return E_FAIL;
  const std::uint32_t length = in.U32();
  const std::uint32_t step = in.U32();

  std::vector<std::vector<PositionKey>> positionTracks(bones.size());
  std::vector<std::vector<RotationKey>> rotationTracks(bones.size());
  for (std::size_t b = 0; b < bones.size(); ++b) {
    const std::uint32_t positionCount = in.U32();
    if (!in.Fits(positionCount, kPositionKeyBytes)) return E_FAIL;
    positionTracks[b].resize(positionCount);
    for (PositionKey& key : positionTracks[b]) {
      key.time = in.U32();
      key.position = in.ReadVec3();
    }
    const std::uint32_t rotationCount = in.U32();
    // The sampler reads both tracks at the same indices.
    if (rotationCount != positionCount || !in.Fits(rotationCount, kRotationKeyBytes)) return E_FAIL;
    rotationTracks[b].resize(rotationCount);
    for (RotationKey& key : rotationTracks[b]) {
      key.time = in.U32();
      key.rotation.x = in.F32();
      key.rotation.y = in.F32();
      key.rotation.z = in.F32();
      key.rotation.w = in.F32();
    }
  }
  if (!in.ok()) return E_FAIL;

  animLength = length;
  animStep = step;
  for (std::size_t b = 0; b < bones.size(); ++b) {
    bones[b].positionKeys = std::move(positionTracks[b]);
    bones[b].rotationKeys = std::move(rotationTracks[b]);
  }
  animLoaded = true;
  animTime = 0.0f;
  return S_OK;
}

HRESULT EmdModel::LoadAnimation(const char* path, void* buffer, std::size_t size) {
  void* const owned = buffer;
  std::vector<char> fileBytes;
  if (buffer == nullptr) {
    if (!ReadFileBytes(path, fileBytes)) {
      std::fputs("Couldn't open the model file.\n", stderr);
      return E_FAIL;
    }
    buffer = fileBytes.data();
    size = fileBytes.size();
  }
  const HRESULT result = ReadAnimation(buffer, size);
  std::free(owned);
  return result;
}

void EmdModel::AdvanceAnimation(float dt) {
  if (!animLoaded || bones.empty()) return;
  animTime += dt;
  if (!std::isfinite(animTime)) return;
  const float length = static_cast<float>(animLength);
  // A time equal to the length stays; times below 0 are not wrapped.
  for (int steps = 0; animLength > 0 && length < animTime; ++steps) {
    if (steps == kWrapSteps) {
      animTime = std::fmod(animTime, length);
      break;
    }
    animTime -= length;
  }

  PoseBones();
  for (std::size_t i = 0; i < objects.size(); ++i) {
    // An object no bone moves keeps its buffer as it was filled: unlocked,
    // the device need not upload it again, nor keep a copy to rewrite.
    if (i >= skin_.size() || skin_[i].empty()) continue;
    const int slot = objects[i].vertexBuffer;
    if (auto* vertices = static_cast<ModelVertex*>(g_vertexBufferPool.LockBuffer(slot))) {
      SkinObject(i, vertices);
      g_vertexBufferPool.UnlockBuffer(slot);
    }
  }
}

void EmdModel::PoseBones() {
  if (animStep == 0 || !std::isfinite(animTime)) return;
  const float step = static_cast<float>(animStep);
  for (EmdBone& bone : bones) {
    const std::size_t keys = bone.positionKeys.size();
    if (keys < 2 || bone.rotationKeys.size() != keys) continue;
    // Key i is the one the time falls after by the step; both keys stay
    // inside the track (the last two at its end).
    const float slot = std::trunc(animTime / step);
    std::size_t i = 0;
    if (slot > 0.0f) i = slot >= static_cast<float>(keys - 2) ? keys - 2 : static_cast<std::size_t>(slot);
    const std::size_t j = i + 1;
    const PositionKey& from = bone.positionKeys[i];
    const PositionKey& to = bone.positionKeys[j];
    const std::int64_t span = std::int64_t{to.time} - std::int64_t{from.time};
    if (span == 0) continue;
    const float f = (animTime - static_cast<float>(from.time)) / static_cast<float>(span);

    Quaternion q;
    D3DXQuaternionSlerp(&q, &bone.rotationKeys[i].rotation, &bone.rotationKeys[j].rotation, f);
    D3DXMatrixRotationQuaternion(&bone.matrix, &q);
    const Vec3 moved = AddVec3(from.position, ScaleVec3(f, SubtractVec3(to.position, from.position)));
    bone.matrix._41 = moved.x;
    bone.matrix._42 = moved.y;
    bone.matrix._43 = moved.z;
  }
}

void EmdModel::SkinObject(std::size_t objectIndex, ModelVertex* vertices) const {
  if (objectIndex >= skin_.size()) return;
  ModelVertex* out = vertices;
  for (const SkinEntry& entry : skin_[objectIndex]) {
    if (entry.bone != kUnskinned && entry.bone < bones.size()) {
      // Bone matrices are a rotation and a translation, so w stays 1 and
      // the division of a full coordinate transform changes nothing.
      const Vec3 p = TransformPoint(entry.vector, bones[entry.bone].matrix);
      if (p.x != 0.0f || p.y != 0.0f || p.z != 0.0f) {
        for (std::uint32_t k = 0; k < entry.corners; ++k) out[k].position = p;
      }
    }
    out += entry.corners;
  }
}
