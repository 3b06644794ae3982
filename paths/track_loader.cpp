// Reading the path file and deriving each path's segment lengths.
//
// The file: a signed 32-bit path count, then per path a 16-bit point count,
// two bytes nobody reads, the closed and auxFlagA bytes (1 = true), and the
// point records: position, a hasTarget byte (only the value 1 means a target
// follows), the target when present, speed and pause. Little-endian floats
// throughout, no padding.
#include "paths/track_set.h"

#include "core/binary_io.h"
#include "core/vector_math.h"

#include <vector>

Vec3 BezierPoint(float t, const Vec3& p0, const Vec3& p1, const Vec3& p2, const Vec3& p3) {
  const float u = 1.0f - t;
  const float a = Pow(t, 3.0f);
  const float b = Pow(t, 2.0f) * 3.0f * u;
  const float c = 3.0f * t * Pow(u, 2.0f);
  const float d = Pow(u, 3.0f);
  return AddVec3(AddVec3(ScaleVec3(a, p0), ScaleVec3(b, p1)), AddVec3(ScaleVec3(c, p2), ScaleVec3(d, p3)));
}

HRESULT TrackSet::LoadTracks(const char* fileName, const void* buffer, std::size_t size) {
  std::vector<char> fileBytes;
  if (buffer == nullptr) {
    if (!ReadFileBytes(fileName, fileBytes)) return E_FAIL;
    buffer = fileBytes.data();
    size = fileBytes.size();
  }
  if (!ParseTracks(buffer, size)) {
    pathCount = 0;
    pathIndex = 0;
    return E_FAIL;
  }
  return S_OK;
}

bool TrackSet::ParseTracks(const void* buffer, std::size_t size) {
  constexpr std::size_t kPathHeaderBytes = 6;
  constexpr std::size_t kPointBytes = 21;  // without a target

  ByteReader in(buffer, size);
  const std::int32_t count = in.I32();
  if (!in.ok() || count < 0 || count > kMaxTrackPaths || !in.Fits(count, kPathHeaderBytes)) return false;
  pathCount = count;
  for (int i = 0; i < count; ++i) {
    TrackPath& path = paths[i];
    const std::uint16_t points = in.U16();
    in.Skip(2);
    const std::uint8_t closed = in.U8();
    const std::uint8_t aux = in.U8();
    if (!in.ok() || points > kMaxTrackPoints || !in.Fits(points, kPointBytes)) return false;
    path.pointCount = points;
    path.closed = closed == 1;
    path.auxFlagA = aux == 1;
    for (int j = 0; j < points; ++j) {
      TrackPoint& point = path.points[j];
      point.position = in.ReadVec3();
      point.hasTarget = in.U8() == 1;
      // A point without a target keeps whatever target it had before.
      if (point.hasTarget) point.target = in.ReadVec3();
      point.speed = in.F32();
      point.pause = in.F32();
    }
    if (!in.ok()) return false;
    pathIndex = i;
    PreparePath();
  }
  pathIndex = 0;
  return true;
}

void TrackSet::PreparePath() {
  if (pathIndex < 0 || pathIndex >= kMaxTrackPaths) return;
  TrackPath& path = paths[pathIndex];
  if (path.pointCount < 2) return;
  path.segmentCount = (path.pointCount - 1) / 3;
  for (int s = 0; s < path.segmentCount; ++s) {
    const Vec3& p0 = path.points[3 * s].position;
    const Vec3& p1 = path.points[3 * s + 1].position;
    const Vec3& p2 = path.points[3 * s + 2].position;
    const Vec3& p3 = path.points[3 * s + 3].position;
    float length = 0.0f;
    Vec3 prev = BezierPoint(1.0f, p0, p1, p2, p3);
    for (int k = 1; k <= SamplesPerSegment; ++k) {
      const float t = 1.0f - static_cast<float>(k) / SamplesPerSegment;
      const Vec3 cur = BezierPoint(t, p0, p1, p2, p3);
      length += Distance(cur, prev);
      prev = cur;
    }
    path.segmentLengths[s] = length;
  }
}
