/*
 * Turns the given paths into one byte buffer: a 32-bit path count, then for each path its header
 * and its points in order, a point's length depending on its target flag.
 */
#include "paths/track_writer.h"

#include "core/binary_io.h"

#include <cstring>

std::vector<std::uint8_t> WriteTracks(std::span<const TrackPath> paths) {
  std::vector<std::uint8_t> bytes;
  ByteWriter out(bytes);
  out.I32(static_cast<std::int32_t>(paths.size()));
  for (const TrackPath& path : paths) {
    // The same capped count is stored and drives the point loop, so the two agree.
    const int count = path.pointCount < kMaxTrackPoints ? path.pointCount : kMaxTrackPoints;
    out.U16(static_cast<std::uint16_t>(count));
    std::uint8_t unread[4] = {};
    if (count > 0) std::memcpy(unread, &path.points[0].position.x, sizeof unread);
    out.Bytes(unread, 2);
    out.U8(path.closed ? 1 : 0);
    out.U8(path.auxFlagA ? 1 : 0);
    for (int j = 0; j < count; ++j) {
      const TrackPoint& point = path.points[j];
      out.WriteVec3(point.position);
      out.U8(point.hasTarget ? 1 : 0);
      if (point.hasTarget) out.WriteVec3(point.target);
      out.F32(point.speed);
      out.F32(point.pause);
    }
  }
  return bytes;
}
