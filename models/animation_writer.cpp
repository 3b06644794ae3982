/*
 * Serializes a model's keyframes into the byte layout ReadAnimation parses, so the order and width
 * of the fields have to match that reader.
 */
#include "models/animation_writer.h"

#include "core/binary_io.h"

std::vector<std::uint8_t> WriteAnimation(const EmdModel& model) {
  std::vector<std::uint8_t> bytes;
  ByteWriter out(bytes);
  // The fourth byte is the literal's terminator, which the reader's four-byte compare expects.
  out.Bytes("esa", 4);
  out.U16(kEsaVersion);
  out.U32(model.animLength);
  out.U32(model.animStep);
  for (const EmdBone& bone : model.bones) {
    out.U32(static_cast<std::uint32_t>(bone.positionKeys.size()));
    for (const PositionKey& key : bone.positionKeys) {
      out.U32(key.time);
      out.WriteVec3(key.position);
    }
    out.U32(static_cast<std::uint32_t>(bone.rotationKeys.size()));
    for (const RotationKey& key : bone.rotationKeys) {
      out.U32(key.time);
      out.F32(key.rotation.x);
      out.F32(key.rotation.y);
      out.F32(key.rotation.z);
      out.F32(key.rotation.w);
    }
  }
  return bytes;
}
