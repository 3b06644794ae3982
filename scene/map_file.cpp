/*
 * Converts between the map file's bytes and its records. ReadInstance and the instance loop of
 * WriteMapFile name the same fields in the same order, so a change to one needs the same change in
 * the other and in MapInstanceRecordSize. Reading fills a local map and hands it over only once
 * the whole file has passed.
 */
#include "scene/map_file.h"

#include "core/binary_io.h"

namespace {

bool ReadName(ByteReader& r, std::string& out) {
  char name[MaxMapNameLength + 1];
  if (!r.String(name, sizeof name)) return false;
  out = name;
  return true;
}

// The fields add up to the record size: 28 four-byte values before the path index make 112 bytes,
// the two path numbers 8, the one-shot byte 1 and the last four integers 16, in all 137.
void ReadInstance(ByteReader& r, MapInstanceRecord& m) {
  m.position = r.ReadVec3();
  m.size = r.F32();
  for (int i = 0; i < 16; ++i) m.orientation.Elements()[i] = r.F32();
  m.fogStart = r.F32();
  m.fogNear = r.F32();
  m.cullDistance = r.F32();
  m.reservedA = r.F32();
  m.grounded = r.I32();
  m.pivot = r.ReadVec3();
  m.pathIndex = r.I32();
  m.startSegment = r.I32();
  m.oneShotByte = r.U8();
  m.reservedB = r.I32();
  m.swimmer = r.I32();
  m.writesDepth = r.I32();
  m.typeIndex = r.I32();
}

}  // namespace

bool ReadMapFile(const std::uint8_t* data, std::size_t size, MapFile& out, std::size_t* consumed) {
  out = MapFile{};
  MapFile map;
  // Null data is read as an empty file, whatever size says, and so fails at the first count.
  ByteReader r(data, data ? size : 0);
  std::uint32_t typeCount = r.U32();
  if (!r.ok() || typeCount > static_cast<std::uint32_t>(MaxModelTypes)) return false;
  map.types.resize(typeCount);
  for (MapTypeRecord& t : map.types) {
    if (!ReadName(r, t.meshName) || !ReadName(r, t.animName)) return false;
    t.alphaRef = r.U32();
  }
  std::uint32_t instanceCount = r.U32();
  // Checked before the resize, so a wrong count reserves no memory; three instances need 411 bytes
  // still unread.
  if (!r.ok() || instanceCount > static_cast<std::uint32_t>(MaxMapInstances) ||
      !r.Fits(instanceCount, MapInstanceRecordSize))
    return false;
  map.instances.resize(instanceCount);
  for (MapInstanceRecord& m : map.instances) {
    ReadInstance(r, m);
    // Lets AquariumMap index its types without a check of its own.
    if (m.typeIndex < 0 || m.typeIndex >= static_cast<std::int32_t>(typeCount)) return false;
  }
  if (!r.ok()) return false;
  if (consumed) *consumed = r.position();
  out = std::move(map);
  return true;
}

std::vector<std::uint8_t> WriteMapFile(const MapFile& map) {
  std::vector<std::uint8_t> bytes;
  ByteWriter w(bytes);
  w.U32(static_cast<std::uint32_t>(map.types.size()));
  for (const MapTypeRecord& t : map.types) {
    w.String(t.meshName);
    w.String(t.animName);
    w.U32(t.alphaRef);
  }
  w.U32(static_cast<std::uint32_t>(map.instances.size()));
  for (const MapInstanceRecord& m : map.instances) {
    w.WriteVec3(m.position);
    w.F32(m.size);
    for (int i = 0; i < 16; ++i) w.F32(m.orientation.Elements()[i]);
    w.F32(m.fogStart);
    w.F32(m.fogNear);
    w.F32(m.cullDistance);
    w.F32(m.reservedA);
    w.I32(m.grounded);
    w.WriteVec3(m.pivot);
    w.I32(m.pathIndex);
    w.I32(m.startSegment);
    // The raw byte is written, not oneShot(), so a value such as 2 survives a round trip.
    w.U8(m.oneShotByte);
    w.I32(m.reservedB);
    w.I32(m.swimmer);
    w.I32(m.writesDepth);
    w.I32(m.typeIndex);
  }
  return bytes;
}
