#include "scene/map_file.h"

#include <cstring>

namespace {

// A bounds-checked cursor: every read fails once the data run out, and a
// failed read leaves the cursor where it was.
class MapReader {
 public:
  MapReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  bool Bytes(void* out, std::size_t n) {
    if (n > size_ - pos_) return false;
    std::memcpy(out, data_ + pos_, n);
    pos_ += n;
    return true;
  }
  template <typename T>
  bool Value(T& out) {
    std::uint8_t b[sizeof(T)];
    if (!Bytes(b, sizeof(T))) return false;
    if constexpr (sizeof(T) == 1) {
      out = static_cast<T>(b[0]);
    } else {
      static_assert(sizeof(T) == 4);
      // Assemble little-endian, whatever the host.
      std::uint32_t v = b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
      std::memcpy(&out, &v, sizeof(T));
    }
    return true;
  }
  bool Name(std::string& out) {
    const void* end = std::memchr(data_ + pos_, 0, size_ - pos_);
    if (!end) return false;
    std::size_t len = static_cast<const std::uint8_t*>(end) - (data_ + pos_);
    if (len > MaxMapNameLength) return false;
    out.assign(reinterpret_cast<const char*>(data_ + pos_), len);
    pos_ += len + 1;
    return true;
  }
  std::size_t position() const { return pos_; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

bool ReadInstance(MapReader& r, MapInstanceRecord& m) {
  for (float& v : m.position)
    if (!r.Value(v)) return false;
  if (!r.Value(m.size)) return false;
  for (float& v : m.orientation)
    if (!r.Value(v)) return false;
  if (!r.Value(m.fogStart) || !r.Value(m.fogNear) || !r.Value(m.cullDistance) || !r.Value(m.reservedA) ||
      !r.Value(m.grounded))
    return false;
  for (float& v : m.pivot)
    if (!r.Value(v)) return false;
  return r.Value(m.pathIndex) && r.Value(m.startSegment) && r.Value(m.oneShotByte) && r.Value(m.reservedB) &&
         r.Value(m.swimmer) && r.Value(m.writesDepth) && r.Value(m.typeIndex);
}

class MapWriter {
 public:
  template <typename T>
  void Value(T v) {
    if constexpr (sizeof(T) == 1) {
      out.push_back(static_cast<std::uint8_t>(v));
    } else {
      static_assert(sizeof(T) == 4);
      std::uint32_t bits = 0;
      std::memcpy(&bits, &v, sizeof(T));
      for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
    }
  }
  void Name(const std::string& s) {
    out.insert(out.end(), s.begin(), s.end());
    out.push_back(0);
  }
  std::vector<std::uint8_t> out;
};

}  // namespace

bool ReadMapFile(const std::uint8_t* data, std::size_t size, MapFile& out, std::size_t* consumed) {
  out = MapFile{};
  MapFile map;
  MapReader r(data, data ? size : 0);
  std::uint32_t typeCount = 0;
  if (!r.Value(typeCount) || typeCount > static_cast<std::uint32_t>(MaxModelTypes)) return false;
  map.types.resize(typeCount);
  for (MapTypeRecord& t : map.types)
    if (!r.Name(t.meshName) || !r.Name(t.animName) || !r.Value(t.alphaRef)) return false;
  std::uint32_t instanceCount = 0;
  if (!r.Value(instanceCount) || instanceCount > static_cast<std::uint32_t>(MaxMapInstances)) return false;
  map.instances.resize(instanceCount);
  for (MapInstanceRecord& m : map.instances) {
    if (!ReadInstance(r, m)) return false;
    if (m.typeIndex < 0 || m.typeIndex >= static_cast<std::int32_t>(typeCount)) return false;
  }
  if (consumed) *consumed = r.position();
  out = std::move(map);
  return true;
}

std::vector<std::uint8_t> WriteMapFile(const MapFile& map) {
  MapWriter w;
  w.Value(static_cast<std::uint32_t>(map.types.size()));
  for (const MapTypeRecord& t : map.types) {
    w.Name(t.meshName);
    w.Name(t.animName);
    w.Value(t.alphaRef);
  }
  w.Value(static_cast<std::uint32_t>(map.instances.size()));
  for (const MapInstanceRecord& m : map.instances) {
    for (float v : m.position) w.Value(v);
    w.Value(m.size);
    for (float v : m.orientation) w.Value(v);
    w.Value(m.fogStart);
    w.Value(m.fogNear);
    w.Value(m.cullDistance);
    w.Value(m.reservedA);
    w.Value(m.grounded);
    for (float v : m.pivot) w.Value(v);
    w.Value(m.pathIndex);
    w.Value(m.startSegment);
    w.Value(m.oneShotByte);
    w.Value(m.reservedB);
    w.Value(m.swimmer);
    w.Value(m.writesDepth);
    w.Value(m.typeIndex);
  }
  return std::move(w.out);
}
