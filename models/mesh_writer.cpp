/*
 * Writes a model's materials, bones and objects in the field order EmdModel::ReadMesh expects,
 * with counts ahead of the lists they govern. WriteMesh walks the model from the top down, and its
 * helpers append to one byte vector through a shared ByteWriter. The layout holds no offsets or
 * record lengths, so a field added or dropped here shifts everything after it unless the reader
 * changes too.
 */
#include "models/mesh_writer.h"

#include "core/binary_io.h"

namespace {

// Alpha is left out; the reader sets it to 1.
void WriteColour(ByteWriter& out, const D3DCOLORVALUE& c) {
  out.F32(c.r);
  out.F32(c.g);
  out.F32(c.b);
}

void WriteInfluence(ByteWriter& out, const BoneInfluence& influence) {
  out.U32(influence.bone);
  out.F32(influence.weight);
  out.WriteVec3(influence.vector);
}

// Writes exactly count triples, because the reader takes that many: with two triples and a count
// of 3, the third goes out as (0, 0, 0).
void WriteTriples(ByteWriter& out, const std::vector<IndexTriple>& triples, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    const IndexTriple t = i < triples.size() ? triples[i] : IndexTriple{};
    for (std::uint32_t index : t) out.U32(index);
  }
}

void WriteVertex(ByteWriter& out, const EmdVertex& vertex) {
  out.WriteVec3(vertex.position);
  const std::size_t influenceCount = vertex.influences.size();
  out.U32(static_cast<std::uint32_t>(influenceCount));
  for (const BoneInfluence& influence : vertex.influences) WriteInfluence(out, influence);
  out.U32(static_cast<std::uint32_t>(vertex.normals.size()));
  for (const EmdNormal& normal : vertex.normals) {
    out.WriteVec3(normal.normal);
    for (std::size_t i = 0; i < influenceCount; ++i) {
      WriteInfluence(out, i < normal.influences.size() ? normal.influences[i] : BoneInfluence{});
    }
  }
  out.U32(static_cast<std::uint32_t>(vertex.uvSets.size()));
  for (const std::vector<UvPair>& set : vertex.uvSets) {
    out.U32(static_cast<std::uint32_t>(set.size()));
    for (const UvPair& pair : set) {
      out.F32(pair.u);
      out.F32(pair.v);
    }
  }
}

void WriteFaceGroup(ByteWriter& out, const EmdFaceGroup& group) {
  // Taken from the list itself, since faceCount is filled in by the reader and may still be 0 in
  // records built by hand.
  const std::size_t faces = group.positions.size();
  out.I32(group.material);
  out.U32(static_cast<std::uint32_t>(faces));
  WriteTriples(out, group.positions, faces);
  WriteTriples(out, group.normals, faces);
  out.U32(static_cast<std::uint32_t>(group.uvSets.size()));
  for (const std::vector<IndexTriple>& set : group.uvSets) WriteTriples(out, set, faces);
}

}  // namespace

std::vector<std::uint8_t> WriteMesh(const EmdModel& model) {
  std::vector<std::uint8_t> bytes;
  ByteWriter out(bytes);
  // Four bytes from three letters: the literal's terminating zero belongs to the magic.
  out.Bytes("emd", 4);
  out.U16(kEmdVersion);
  // The reader uses the low 16 bits of this count, so a model must keep to 65535 materials or
  // fewer.
  out.U32(static_cast<std::uint32_t>(model.materials.size()));
  for (const EmdMaterial& m : model.materials) {
    // Ambient comes before diffuse, the reverse of their order in D3DMATERIAL8, so the colours are
    // written one by one.
    WriteColour(out, m.material.Ambient);
    WriteColour(out, m.material.Diffuse);
    WriteColour(out, m.material.Specular);
    out.F32(m.material.Power);
    out.U32(m.wrapU);
    out.U32(m.wrapV);
    out.String(m.texture.name);
    out.String(m.secondTexture.name);
  }
  out.U32(static_cast<std::uint32_t>(model.bones.size()));
  for (const EmdBone& bone : model.bones) {
    out.String(bone.name);
    out.U32(bone.parent);
  }
  out.U32(static_cast<std::uint32_t>(model.objects.size()));
  for (const EmdObject& object : model.objects) {
    out.String(object.name);
    out.U32(static_cast<std::uint32_t>(object.vertices.size()));
    for (const EmdVertex& vertex : object.vertices) WriteVertex(out, vertex);
    out.U32(static_cast<std::uint32_t>(object.faceGroups.size()));
    for (const EmdFaceGroup& group : object.faceGroups) WriteFaceGroup(out, group);
  }
  return bytes;
}
